/*
 * Checks how a task profile becomes a line of the task list. TaskLineText is tested on bare
 * strings; BuildTaskLine and BuildTaskList read profiles that each test first writes into its own
 * temporary folder. BuildTaskLine gives a line or nothing for one profile and weekday, and
 * BuildTaskList gathers the lines for several paths. Line texts are in Windows-1251 and are turned
 * into UTF-8 before they are compared.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "scheduler/SchedulerFixtures.h"
#include "scheduler/TaskLine.h"

namespace kelv::test {
namespace {

// Weekdays count from Monday = 1, both as keys of ProfileSpec::times, stored as Time1 to Time7,
// and as the day asked for.
constexpr int kMonday = 1;
constexpr int kTuesday = 2;
constexpr int kWednesday = 3;

TEST(TaskLineText, JoinsCommentTimesAndFileName) {
    // The outer spaces of the times are dropped, so exactly two spaces stand before the file name.
    EXPECT_EQ(Cp1251ToUtf8(TaskLineText(Ru("Бухгалтерия"), Ru(" Пн-10:00 Ср-10:00 "), "base1.ini")),
              "Бухгалтерия -> Пн-10:00 Ср-10:00  {{base1.ini}}");
    // A comment of spaces only counts as none and is replaced by a fixed text.
    EXPECT_EQ(Cp1251ToUtf8(TaskLineText("  ", Ru("Пн-10:00"), "b.ini")),
              "Нет комментария к задаче -> Пн-10:00  {{b.ini}}");
}

TEST(BuildTaskLine, ListsAProfileOnItsDaysOnlyWithAllItsTimes) {
    TempFolder folder;
    ProfileSpec spec;
    spec.comment = "Склад";
    // The spaces around 22:30 are stored in the profile but must not appear in the line.
    spec.times = {{kMonday, "10:00"}, {kWednesday, " 22:30 "}};
    WriteProfile(folder / "base1.ini", spec);

    // The day only decides whether there is a line at all; its text names Wednesday's time as
    // well.
    auto monday = BuildTaskLine(folder / "base1.ini", kMonday);
    ASSERT_TRUE(monday);
    EXPECT_EQ(Cp1251ToUtf8(monday->text), "Склад -> Пн-10:00 Ср-22:30  {{base1.ini}}");
    EXPECT_EQ(monday->profilePath, folder / "base1.ini");
    EXPECT_TRUE(BuildTaskLine(folder / "base1.ini", kWednesday));
    EXPECT_FALSE(BuildTaskLine(folder / "base1.ini", kTuesday));
}

TEST(BuildTaskLine, ShowsAnUnparsableTimeUnchanged) {
    TempFolder folder;
    ProfileSpec spec;
    // The time is no valid clock time, yet it keeps the profile in Monday's list, so the user can
    // see the entry.
    spec.times = {{kMonday, "25:99"}};
    WriteProfile(folder / "t.ini", spec);
    auto line = BuildTaskLine(folder / "t.ini", kMonday);
    ASSERT_TRUE(line);
    EXPECT_EQ(Cp1251ToUtf8(line->text), "Нет комментария к задаче -> Пн-25:99  {{t.ini}}");
}

TEST(BuildTaskLine, JudgesTheActiveFlag) {
    struct Case {
        std::optional<std::string> active;
        bool listed;
    };
    // An empty value counts as active but a missing key does not. Case is ignored for Cyrillic too
    // (да, ДА), and a number other than 1, such as 2, means inactive.
    const Case cases[] = {
        {"1", true},  {"да", true},   {"ДА", true}, {"yes", true},
        {"Y", true},  {"true", true}, {"", true},   {std::nullopt, false},
        {"0", false}, {"N", false},   {"2", false}, {"нет", false},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        ProfileSpec spec;
        spec.active = c.active ? std::optional<std::string>(*c.active) : std::nullopt;
        spec.times = {{kMonday, "10:00"}};
        // Each case overwrites the same file, so a result kept from the case before would show up
        // as a failure.
        WriteProfile(folder / "a.ini", spec);
        EXPECT_EQ(BuildTaskLine(folder / "a.ini", kMonday).has_value(), c.listed)
            << (c.active ? *c.active : "<no key>");
    }
}

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(BuildTaskLine, PassesOverDamagedProfiles) {
    TempFolder folder;
    WriteFile(folder / "empty.ini", "");
    // The length is given because the text begins with a zero byte, at which a plain C string
    // would end and leave the file empty.
    WriteFile(folder / "garbage.ini", std::string("\0\xff[[[=]]\n\r==\x01", 14));
    std::filesystem::create_directory(folder / "folder.ini");
    ASSERT_EQ(symlink((folder / "nowhere.ini").c_str(), (folder / "dangling.ini").c_str()), 0);
    // The start is a valid active profile for Monday, and 3 MiB of filler follow. Whether such a
    // file is listed is left open: the loop at the end accepts it.
    std::string huge = Utf8ToCp1251("[COMMON]\r\nActive=1\r\n[TIME-EXEC]\r\nTime1=10:00\r\n");
    huge += std::string(3 * 1024 * 1024, 'x');
    WriteFile(folder / "huge.ini", huge);
    ProfileSpec good;
    good.times = {{kMonday, "10:00"}};
    WriteProfile(folder / "good.ini", good);

    // The good profile comes last, so it is reached only if none of the damaged ones before it
    // stops the list.
    const std::vector<std::string> paths = {
        folder / "missing.ini", folder / "empty.ini",    folder / "garbage.ini",
        folder / "folder.ini",  folder / "dangling.ini", folder / "huge.ini",
        folder / "good.ini",
    };
    const auto lines = BuildTaskList(paths, kMonday);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().profilePath, folder / "good.ini");
    for (const auto& line : lines)
        EXPECT_TRUE(line.profilePath == folder / "good.ini" ||
                    line.profilePath == folder / "huge.ini")
            << line.profilePath;
}
#endif

TEST(BuildTaskList, KeepsTheOrderGiven) {
    TempFolder folder;
    ProfileSpec spec;
    spec.times = {{kMonday, "10:00"}};
    // Written in another order than the one passed below, so the order on disk cannot produce the
    // expected result by chance.
    for (const char* name : {"b.ini", "A.ini", "c.ini"}) WriteProfile(folder / name, spec);
    const auto lines =
        BuildTaskList({folder / "A.ini", folder / "b.ini", folder / "c.ini"}, kMonday);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].profilePath, folder / "A.ini");
    EXPECT_EQ(lines[2].profilePath, folder / "c.ini");
}

}  // namespace
}  // namespace kelv::test
