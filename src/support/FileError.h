#pragma once

#include <stdexcept>
#include <string>

namespace kelv {

// A write that the system refused. what() is "Unable to write to <path>" (UTF-8 path).
class FileWriteError : public std::runtime_error {
  public:
    explicit FileWriteError(const std::string& path);
    const std::string& path() const { return path_; }  // Windows-1251, as given

  private:
    std::string path_;
};

}  // namespace kelv
