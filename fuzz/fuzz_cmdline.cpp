// The command-line splitter: the arguments it finds, quoted again by the same rules, must
// split back to themselves.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ProcessStart.h"

namespace {

// Quotes one argument so that the Windows rules give it back unchanged.
std::string Quote(const std::string& arg) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> args = kelv::SplitCommandLine(line);
    if (args.empty()) return 0;
    std::string again = "p";
    for (size_t k = 1; k < args.size(); ++k) again += " " + Quote(args[k]);
    std::vector<std::string> back = kelv::SplitCommandLine(again);
    back[0] = args[0];
    if (back != args) std::abort();
    return 0;
}
