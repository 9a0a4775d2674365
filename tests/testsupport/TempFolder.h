#pragma once
// A fresh temporary folder, removed with everything in it at the end of the test.

#include <string>

namespace kelv::test {

class TempFolder {
  public:
    // The folder's name holds `tag`; pass a tag with a blank to test paths with blanks.
    explicit TempFolder(const std::string& tag = "kelv");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // UTF-8 path, ending in "/".
    const std::string& path() const { return path_; }
    // The same as the program's Windows-1251 text.
    std::string cp1251() const;
    // UTF-8 path of a file or folder inside.
    std::string operator/(const std::string& relative) const { return path_ + relative; }

  private:
    std::string path_;
};

// Whole-file helpers for fixtures; paths are UTF-8, contents raw bytes.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

}  // namespace kelv::test
