#pragma once
// What both stand-in configurators share: their numeric settings from the environment, the
// archives they make up and the way they write a file. Standard C++ only, so that the Windows
// stand-in builds from it with nothing of POSIX.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace standin {

// The environment variable `name` as a number of at least 0, or `fallback` when it is unset,
// empty or no such number.
inline long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (end && *end == '\0' && value >= 0) ? value : fallback;
}

// Writes `bytes` to the file `path` (in the system's own encoding of names), replacing what it
// held or, with `append`, after it; says so on stderr when it cannot.
inline bool WriteBytes(const std::string& path, const std::string& bytes, bool append) {
    std::FILE* file = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (!file) {
        std::fprintf(stderr, "fake1cv7s: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// An archive of exactly `size` bytes: the line `firstLine`, then letters.
inline std::string ArchiveBytes(const std::string& firstLine, long size) {
    std::string bytes = firstLine;
    while (static_cast<long>(bytes.size()) < size)
        bytes += static_cast<char>('a' + bytes.size() % 26);
    bytes.resize(static_cast<size_t>(size));
    return bytes;
}

}  // namespace standin
