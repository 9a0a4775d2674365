// The time and date parsers and the integer text rule on arbitrary text.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/DateTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    using namespace kelv;

    int32_t n = 0;
    ReadIntegerText(text, n);

    std::string typed = text;
    if (NormalizeTimeText(typed)) {
        // What the normaliser accepts is a stored time.
        uint16_t h, m, s;
        if (!ParseTimeText(typed, h, m, s) || h > 23 || m > 59 || s > 59) std::abort();
    } else if (typed != text && typed.size() != 5) {
        std::abort();  // a rejected text is given back, or cut to HH:MM
    }

    uint16_t h = 1, m = 1, s = 1;
    if (ParseTimeText(text, h, m, s)) {
        if (h > 23 || m > 59 || s > 59) std::abort();
    } else if (h || m || s) {
        std::abort();
    }

    uint16_t y = 1, mo = 1, d = 1;
    if (ParseDateText(text, y, mo, d)) {
        if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonthOf(y, mo)) std::abort();
    } else if (y || mo || d) {
        std::abort();
    }
    return 0;
}
