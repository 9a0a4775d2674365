/*
 * Checks when a task is due, first for single values and then for whole profiles on disk. IsDue
 * weighs a launch time and a last launch date against a given moment; FindDueTask reads the
 * profiles in list order, takes the time stored for that moment's weekday and returns the index of
 * the first one due, or nothing. The moment is always passed in, so no test depends on the real
 * time.
 */
#include <gtest/gtest.h>

#include "scheduler/DueCheck.h"
#include "scheduler/SchedulerFixtures.h"
#include "scheduler/TaskLine.h"
#include "testsupport/ManualClock.h"

namespace kelv::test {
namespace {

// 31.03.2003 is a Monday.
TEST(IsDue, FollowsTheLaunchTimeAndTheLastLaunchDate) {
    struct Case {
        const char* now;
        const char* time;
        const char* lastLaunch;
        bool due;
    };
    // Times count in whole minutes, so 10:00:45 is due from 10:00:00 on. The last launch date
    // blocks a task only if it can be read and is today: 3/31/2003 names the same day, but in a
    // form that is not understood, so the task is due as if it had never run.
    const Case cases[] = {
        {"31.03.2003 09:59:59", "10:00", "", false},            // before the time
        {"31.03.2003 10:00:00", "10:00", "", true},             // at the time
        {"31.03.2003 23:59:00", "10:00", "", true},             // later the same day
        {"31.03.2003 10:00:00", "10:00", "31.03.2003", false},  // launched today
        {"31.03.2003 08:00:00", "00:00", "31.03.2003", false},
        {"31.03.2003 09:00:00", "09:00", "30.03.2003", true},  // launched yesterday
        {"31.03.2003 09:00:00", "09:00", "31.03.03", false},   // short year form
        {"31.03.2003 10:00:00", "10:00:45", "", true},         // seconds ignored
        {"31.03.2003 09:59:59", "10:00:45", "", false},
        {"31.03.2003 23:59:00", "25:99", "", false},  // no time
        {"31.03.2003 23:59:00", "9:30", "", false},   // one-digit hour
        {"31.03.2003 23:59:00", "24:00", "", false},
        {"31.03.2003 23:59:00", "", "", false},         // no launch today
        {"31.03.2003 10:00:00", "10:00", "...", true},  // a date that does not parse
        {"31.03.2003 10:00:00", "10:00", "3/31/2003", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDue(c.time, c.lastLaunch, MomentOf(c.now)), c.due)
            << c.now << " time " << c.time << " last " << c.lastLaunch;
}

TEST(FindDueTask, ReadsTodaysKeyOfEachProfileAfresh) {
    TempFolder folder;
    ManualClock clock("31.03.2003 10:00:00");
    ProfileSpec spec;
    spec.times = {{1, "10:00"}, {2, "08:00"}};
    WriteProfile(folder / "a.ini", spec);
    const std::vector<std::string> paths = {folder / "a.ini"};
    // Index 0 is a hit and not the same as no result, so the comparison is with an optional that
    // holds 0.
    EXPECT_EQ(FindDueTask(paths, clock.Now()), std::optional<size_t>(0));

    // times is keyed by weekday number, 1 for Monday, so this changes Monday's time and not the
    // second entry.
    spec.times[1] = "10:01";  // changed after the list was built: the new time holds at once
    WriteProfile(folder / "a.ini", spec);
    EXPECT_FALSE(FindDueTask(paths, clock.Now()));
    clock.set("01.04.2003 08:00:00");  // Tuesday
    // On Tuesday Time2 with 08:00 applies; Monday's 10:01 would not be due yet.
    EXPECT_EQ(FindDueTask(paths, clock.Now()), std::optional<size_t>(0));
}

TEST(FindDueTask, TakesTheFirstOfEqualTimesAndCanGoOnAfterALine) {
    TempFolder folder;
    ProfileSpec spec;
    spec.times = {{1, "10:00"}};
    WriteProfile(folder / "a.ini", spec);
    WriteProfile(folder / "b.ini", spec);
    spec.times = {{1, "11:00"}};
    WriteProfile(folder / "c.ini", spec);
    const std::vector<std::string> paths = {folder / "a.ini", folder / "b.ini", folder / "c.ini"};
    const Moment at10 = MomentOf("31.03.2003 10:30:00");
    EXPECT_EQ(FindDueTask(paths, at10), std::optional<size_t>(0));
    EXPECT_EQ(FindDueTask(paths, at10, 1), std::optional<size_t>(1));
    EXPECT_FALSE(FindDueTask(paths, at10, 2));
    EXPECT_FALSE(FindDueTask({}, at10));
}

TEST(FindDueTask, PassesOverMissingAndDamagedProfiles) {
    TempFolder folder;
    // The first Time1=10:00 stands before any section and must not count, or the result would be
    // 1. Within the section there is a key of non-text bytes, a Time1 without an equals sign and a
    // header that is never closed; none of them may stop the search.
    WriteFile(folder / "bad.ini", "Time1=10:00\r\n[TIME-EXEC]\r\n\xff\xfe=10:00\r\nTime1\r\n[");
    ProfileSpec spec;
    spec.times = {{1, "10:00"}};
    WriteProfile(folder / "good.ini", spec);
    const std::vector<std::string> paths = {folder / "gone.ini", folder / "bad.ini",
                                            folder / "good.ini"};
    EXPECT_EQ(FindDueTask(paths, MomentOf("31.03.2003 10:00:00")), std::optional<size_t>(2));
}

TEST(FindDueTask, BracesInACommentDoNotDisableTheTask) {
    TempFolder folder;
    ProfileSpec spec;
    spec.comment = "Склад {основной} }{ база";
    spec.times = {{1, "10:00"}};
    WriteProfile(folder / "sklad.ini", spec);
    auto line = BuildTaskLine(folder / "sklad.ini", 1);
    ASSERT_TRUE(line);
    // The line ends with the file name in double braces, and the comment may hold braces as well.
    // The due check therefore goes by profilePath, which the line carries apart from its text.
    EXPECT_EQ(Cp1251ToUtf8(line->text), "Склад {основной} }{ база -> Пн-10:00  {{sklad.ini}}");
    EXPECT_EQ(FindDueTask({line->profilePath}, MomentOf("31.03.2003 10:00:00")),
              std::optional<size_t>(0));
}

}  // namespace
}  // namespace kelv::test
