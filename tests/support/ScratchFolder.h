#pragma once
// A fresh folder under /tmp for one test, removed with everything in it afterwards.

#ifdef _WIN32
#include <process.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "testsupport/RemoveTree.h"

namespace kelv::test {

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kelv-test-XXXXXX").string();
#ifdef _WIN32
        // No mkdtemp: a name of this process and a count, made by this call only.
        static int count = 0;
        do {
            pattern = (std::filesystem::temp_directory_path() /
                       ("kelv-test-" + std::to_string(_getpid()) + "-" + std::to_string(++count)))
                          .string();
        } while (!std::filesystem::create_directory(pattern));
#else
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
#endif
        path_ = pattern + "/";
    }
    ~ScratchFolder() {
        RemoveTree(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, ending in "/".
    const std::string& path() const {
        return path_;
    }
    std::string operator/(std::string_view name) const {
        return path_ + std::string(name);
    }

  private:
    std::string path_;
};

// A UTF-8 path as the file system takes it (on Windows, UTF-16; not the ANSI code page).
inline std::filesystem::path Utf8Path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kelv::test
