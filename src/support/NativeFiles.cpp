// What the file layer does the same way on every system, above the system calls of
// NativeFilesPosix.cpp and NativeFilesWin32.cpp.

#include "support/NativeFiles.h"

namespace kelv::native {

ReadStatus ReadWholeFile(std::string_view path, size_t limit, std::string& bytes) {
    size_t length = 0;
    const ReadStatus status = ReadFileBytes(path, limit, bytes, length);
    bytes.resize(length);
    if (bytes.capacity() > 2 * length + 4096) bytes.shrink_to_fit();
    return status;
}

}  // namespace kelv::native
