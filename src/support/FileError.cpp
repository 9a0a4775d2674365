/*
 * Builds the exception that reports a refused write.
 */
#include "support/FileError.h"

#include "support/Cp1251.h"

namespace kelv {

// Only the message is converted; path_ keeps the given bytes.
FileWriteError::FileWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + Cp1251ToUtf8(path)), path_(path) {}

}  // namespace kelv
