#pragma once
// Whether a process has gone, read from /proc (Linux only).

#include <cstdint>
#include <fstream>
#include <string>

namespace kelv::test {

// Gone, or a zombie nobody has reaped yet (a process left to the system).
inline bool ProcessGone(int64_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

}  // namespace kelv::test
