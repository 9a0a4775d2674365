#include "ManualClock.h"

#include <ctime>
#include <stdexcept>
#include <string>

namespace kelv::test {

Moment MomentOf(std::string_view text) {
    Moment m;
    std::string s(text);
    int d = 0, mo = 0, y = 0, h = 0, mi = 0, sec = 0;
    int n = std::sscanf(s.c_str(), "%d.%d.%d %d:%d:%d", &d, &mo, &y, &h, &mi, &sec);
    if (n != 3 && n < 5) throw std::invalid_argument("bad moment: " + s);
    m.year = static_cast<uint16_t>(y);
    m.month = static_cast<uint16_t>(mo);
    m.day = static_cast<uint16_t>(d);
    m.hour = static_cast<uint16_t>(h);
    m.minute = static_cast<uint16_t>(mi);
    m.second = static_cast<uint16_t>(sec);
    return m;
}

ManualClock::ManualClock() : ManualClock("31.03.2003 09:59:00") {}

ManualClock::ManualClock(std::string_view dateTime) : now_(MomentOf(dateTime)) {
    InstallClock(this);
}

ManualClock::~ManualClock() {
    InstallClock(nullptr);
}

void ManualClock::set(std::string_view dateTime) {
    now_ = MomentOf(dateTime);
}

void ManualClock::advanceSeconds(long seconds) {
    std::tm tm{};
    tm.tm_year = now_.year - 1900;
    tm.tm_mon = now_.month - 1;
    tm.tm_mday = now_.day;
    tm.tm_hour = now_.hour;
    tm.tm_min = now_.minute;
    tm.tm_sec = static_cast<int>(now_.second + seconds);
#ifdef _WIN32
    time_t t = _mkgmtime(&tm);
    std::tm out{};
    gmtime_s(&out, &t);
#else
    time_t t = timegm(&tm);
    std::tm out{};
    gmtime_r(&t, &out);
#endif
    now_.year = static_cast<uint16_t>(out.tm_year + 1900);
    now_.month = static_cast<uint16_t>(out.tm_mon + 1);
    now_.day = static_cast<uint16_t>(out.tm_mday);
    now_.hour = static_cast<uint16_t>(out.tm_hour);
    now_.minute = static_cast<uint16_t>(out.tm_min);
    now_.second = static_cast<uint16_t>(out.tm_sec);
}

}  // namespace kelv::test
