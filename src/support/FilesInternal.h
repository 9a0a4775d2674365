#pragma once
// Pieces of the file layer shared with the INI layer; not for other callers.

#include <string>
#include <string_view>

namespace kelv::detail {

// The path as the system takes it (UTF-8).
std::string NativePath(std::string_view path);

enum class ReadResult { Ok, Missing, Unreadable };
// Reads a regular file whole; never blocks on a pipe or a device.
ReadResult ReadFileNative(const char* nativePath, std::string& bytes);

}  // namespace kelv::detail
