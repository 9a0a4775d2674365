// The password masker: nothing of a value after /P outside quotes may remain, and masking
// twice is masking once.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/CommandLineMask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::string shown = kelv::MaskPasswordSwitches(line);
    if (kelv::MaskPasswordSwitches(shown) != shown) std::abort();
    // Every /P outside quotes in the result is followed by nothing, a blank or "****" and then
    // a blank or the end.
    bool inQuotes = false;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '"') inQuotes = !inQuotes;
        if (inQuotes || shown[i] != '/' || i + 1 >= shown.size()) continue;
        if (shown[i + 1] != 'P' && shown[i + 1] != 'p') continue;
        const size_t v = i + 2;
        if (v == shown.size() || shown[v] == ' ') continue;
        if (shown.compare(v, 4, "****") != 0) std::abort();
        if (v + 4 != shown.size() && shown[v + 4] != ' ') std::abort();
    }
    return 0;
}
