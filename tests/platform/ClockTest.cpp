/*
 * Checks that Now() follows an installed test clock, including over the end of a month, and
 * returns to the system's local time once that clock has gone out of scope.
 */
#include "platform/Clock.h"

#include <ctime>

#include <gtest/gtest.h>

#include "support/GeneratedNames.h"
#include "testsupport/ManualClock.h"

namespace kelv {
namespace {

TEST(Clock, TheInstalledClockIsTheOneRead) {
    {
        test::ManualClock clock("31.03.2003 23:59:59");
        EXPECT_EQ(DateTimeStamp(Now()), "31.03.2003 23:59:59");
        const std::string before = ProgramLogFileName(ShortDateText(Now()));
        EXPECT_EQ(before, ProgramLogFileName(ShortDateText(Now())));
        // One second carries the date into April, so the weekday (a Tuesday, 2) and the protocol's
        // file name change with it.
        clock.advanceSeconds(1);
        EXPECT_EQ(DateTimeStamp(Now()), "01.04.2003 00:00:00");
        EXPECT_EQ(DayOfWeekMonday(Now()), 2);
        EXPECT_EQ(before, "~31_03_2003_log.txt");
        EXPECT_EQ(ProgramLogFileName(ShortDateText(Now())), "~01_04_2003_log.txt");
    }
    // Without a test clock the system's local time is read.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    const Moment now = Now();
    EXPECT_EQ(now.year, local.tm_year + 1900);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    // The C library counts Sunday as 0, while here the week runs from Monday 1 to Sunday 7.
    EXPECT_EQ(DayOfWeekMonday(now), local.tm_wday == 0 ? 7 : local.tm_wday);
}

}  // namespace
}  // namespace kelv
