/*
 * Answers Now() through one replaceable pointer, which starts at the system clock.
 */
#include "platform/Clock.h"

#include <sys/time.h>

#include <ctime>

namespace kelv {
namespace {

const SystemClock kSystemClock;
const Clock* installed = &kSystemClock;

}  // namespace

Moment SystemClock::Now() const {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    const time_t seconds = tv.tv_sec;
#ifdef _WIN32
    localtime_s(&tm, &seconds);
#else
    localtime_r(&seconds, &tm);
#endif
    Moment m;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    m.year = static_cast<uint16_t>(tm.tm_year + 1900);
    m.month = static_cast<uint16_t>(tm.tm_mon + 1);
    m.day = static_cast<uint16_t>(tm.tm_mday);
    m.hour = static_cast<uint16_t>(tm.tm_hour);
    m.minute = static_cast<uint16_t>(tm.tm_min);
    m.second = static_cast<uint16_t>(tm.tm_sec);
    // Whole division cuts off the rest: 999999 microseconds give 999, never 1000.
    m.millisecond = static_cast<uint16_t>(tv.tv_usec / 1000);
    return m;
}

Moment Now() {
    return installed->Now();
}

void InstallClock(const Clock* clock) {
    // Only the pointer is kept, so the clock must outlive its installation.
    installed = clock ? clock : &kSystemClock;
}

}  // namespace kelv
