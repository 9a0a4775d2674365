// The password masker on arbitrary command lines, with the splitter that starts the program:
// - the masked line splits into the same arguments, each password replaced by "/P****";
// - no byte of a password may reach the masked line: changing one byte of a password's value
//   (a change that leaves every other argument as it was) leaves the masked line as it was,
//   so a byte of it can show only where the same byte stands elsewhere in the line;
// - masking twice is masking once.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ProcessStart.h"
#include "support/CommandLineMask.h"

namespace {

using Arguments = std::vector<std::string>;

std::string Mask(const std::string& line) {
    return kelv::MaskPasswordArguments(line, kelv::SplitCommandLine);
}

Arguments Masked(Arguments arguments) {
    for (size_t k = 1; k < arguments.size(); ++k)
        if (kelv::IsPasswordArgument(arguments[k]))
            arguments[k] = arguments[k][1] == 'p' ? "/p****" : "/P****";
    return arguments;
}

bool IsPlain(char c) {
    return c != '"' && c != '\\' && c != ' ' && c != '\t';
}

// True when `changed` differs from `original` only inside password values.
bool OnlyPasswordsDiffer(const Arguments& original, const Arguments& changed) {
    if (original.size() != changed.size() || original.empty() || original[0] != changed[0])
        return false;
    bool differs = false;
    for (size_t k = 1; k < original.size(); ++k) {
        if (original[k] == changed[k]) continue;
        if (!kelv::IsPasswordArgument(original[k]) || !kelv::IsPasswordArgument(changed[k]) ||
            original[k][1] != changed[k][1])
            return false;
        differs = true;
    }
    return differs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The masker asks the splitter about prefixes of the line; long inputs only slow the search.
    if (size > 256) return 0;
    const std::string line(reinterpret_cast<const char*>(data), size);
    const Arguments arguments = kelv::SplitCommandLine(line);
    const std::string shown = Mask(line);

    if (kelv::SplitCommandLine(shown) != Masked(arguments)) std::abort();
    if (Mask(shown) != shown) std::abort();
    if (Masked(arguments) == arguments && shown != line) std::abort();

    // A few bytes per input, chosen by the input itself: over many runs every byte of every
    // password is tried.
    uint32_t seed = 2166136261u;
    for (const char c : line) seed = (seed ^ static_cast<uint8_t>(c)) * 16777619u;
    for (uint32_t k = 0; k < 8 && !line.empty(); ++k) {
        const size_t j = (seed + k * 2654435761u) % line.size();
        if (!IsPlain(line[j])) continue;
        std::string changed = line;
        changed[j] = line[j] == 'a' ? 'b' : 'a';
        if (!OnlyPasswordsDiffer(arguments, kelv::SplitCommandLine(changed))) continue;
        if (Mask(changed) != shown) std::abort();
    }
    return 0;
}
