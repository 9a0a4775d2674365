#include "scheduler/TaskListReadAhead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "scheduler/SchedulerFixtures.h"
#include "support/Cp1251.h"
#include "support/NativeFiles.h"

namespace kelv::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMonday = 1;
constexpr int kTuesday = 2;

// A time of writing an hour back: a stamp that tells every later write.
void AgeFile(const std::string& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// Rewrites the file in place with `bytes` and gives it back its time of writing.
void RewriteKeepingTime(const std::string& path, const std::string& bytes) {
    const fs::file_time_type written = fs::last_write_time(path);
    WriteFile(path, bytes);
    fs::last_write_time(path, written);
}

ProfileSpec OnMonday(const std::string& comment) {
    ProfileSpec spec;
    spec.comment = comment;
    spec.times = {{kMonday, "10:00"}};
    return spec;
}

std::vector<std::string> Texts(const std::vector<TaskLine>& lines) {
    std::vector<std::string> texts;
    for (const TaskLine& line : lines) texts.push_back(line.profilePath + " " + line.text);
    return texts;
}

TEST(TaskListReadAhead, GivesWhatBuildTaskListGives) {
    TempFolder folder;
    WriteProfile(folder / "a.ini", OnMonday("first"));
    WriteProfile(folder / "B.INI", OnMonday("second"));
    ProfileSpec inactive = OnMonday("off");
    inactive.active = "0";
    WriteProfile(folder / "off.ini", inactive);
    ProfileSpec tuesday;
    tuesday.times = {{kTuesday, "09:00"}};
    WriteProfile(folder / "tuesday.ini", tuesday);
    WriteFile(folder / "huge.ini", std::string(3 * 1024 * 1024, 'x'));
    WriteProfile(folder / "gone.ini", OnMonday("gone"));
    WriteProfile(folder / "notes.txt", OnMonday("not a profile"));
    for (const char* name : {"a.ini", "B.INI", "off.ini", "tuesday.ini", "huge.ini", "gone.ini"})
        AgeFile(folder / name);

    TaskListReadAhead ahead;
    ahead.Start(folder.cp1251(), kMonday);
    ahead.Wait();
    WriteProfile(folder / "late.ini", OnMonday("made after the reads"));
    fs::remove(folder / "gone.ini");

    const std::vector<std::string> paths = {
        folder / "huge.ini", folder / "B.INI",    folder / "a.ini",       folder / "off.ini",
        folder / "late.ini", folder / "gone.ini", folder / "tuesday.ini", folder / "notes.txt",
    };
    std::vector<std::string> damaged, damagedNow;
    const std::vector<TaskLine> lines = ahead.Build(paths, kMonday, &damaged);
    EXPECT_EQ(Texts(lines), Texts(BuildTaskList(paths, kMonday, &damagedNow)));
    EXPECT_EQ(damaged, damagedNow);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(damaged, std::vector<std::string>{folder / "huge.ini"});
    EXPECT_EQ(ahead.TakenAhead(), 5u);  // all but the one made later, the one gone, notes.txt
}

TEST(TaskListReadAhead, TakesTheUnchangedProfilesAsReadAheadForOneRefresh) {
    TempFolder folder;
    std::vector<std::string> paths;
    for (const char* name : {"a.ini", "b.ini", "c.ini"}) {
        WriteProfile(folder / name, OnMonday(name));
        AgeFile(folder / name);
        paths.push_back(folder / name);
    }
    TaskListReadAhead ahead;
    ahead.Start(folder.cp1251(), kMonday);
    EXPECT_EQ(ahead.Build(paths, kMonday, nullptr).size(), 3u);
    EXPECT_EQ(ahead.TakenAhead(), 3u);
    EXPECT_EQ(ahead.Build(paths, kMonday, nullptr).size(), 3u);
    EXPECT_EQ(ahead.TakenAhead(), 0u);
}

// The system's reports tell what the stamps cannot: a rewrite in place that keeps the size and
// the time of writing, and a file written just before it was read.
TEST(TaskListReadAhead, AWatchedFolderTellsAChangeThatKeepsTheStamp) {
    TempFolder folder;
    if (!native::FolderWatch(folder.cp1251()).Watching())
        GTEST_SKIP() << "the folder's file system is not watched";
    WriteProfile(folder / "kept.ini", OnMonday("before"));
    AgeFile(folder / "kept.ini");
    WriteProfile(folder / "fresh.ini", OnMonday("fresh"));
    TaskListReadAhead ahead;
    ahead.Start(folder.cp1251(), kMonday);
    ahead.Wait();
    RewriteKeepingTime(folder / "kept.ini", ProfileText(OnMonday("change")));

    const auto lines = ahead.Build({folder / "fresh.ini", folder / "kept.ini"}, kMonday, nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Cp1251ToUtf8(lines[0].text), "fresh -> Пн-10:00  {{fresh.ini}}");
    EXPECT_EQ(Cp1251ToUtf8(lines[1].text), "change -> Пн-10:00  {{kept.ini}}");
    EXPECT_EQ(ahead.TakenAhead(), 1u);  // the fresh one: no report names it
}

TEST(TaskListReadAhead, ReadsAgainWhatChangedOrWasWrittenTooLately) {
    struct Case {
        const char* name;
        bool aged;        // written long before the reads ahead
        bool keepTime;    // rewritten with its old time of writing
        const char* now;  // the comment written after the reads ahead
    };
    const Case cases[] = {
        {"longer, same time", true, true, "a longer comment"},
        {"same size, new time", true, false, "change"},
        // Written within the grain of the clock: its stamp could not tell a second write.
        {"same size and time, written lately", false, true, "change"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        WriteProfile(folder / "a.ini", OnMonday("before"));
        if (c.aged) AgeFile(folder / "a.ini");
        TaskListReadAhead ahead;
        ahead.Start(folder.cp1251(), kMonday);
        ahead.Wait();
        if (c.keepTime) {
            RewriteKeepingTime(folder / "a.ini", ProfileText(OnMonday(c.now)));
        } else {
            WriteProfile(folder / "a.ini", OnMonday(c.now));
        }
        const auto lines = ahead.Build({folder / "a.ini"}, kMonday, nullptr);
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(Cp1251ToUtf8(lines[0].text), std::string(c.now) + " -> Пн-10:00  {{a.ini}}")
            << c.name;
    }
}

TEST(TaskListReadAhead, ANewDayBuildsTheListOfThatDay) {
    TempFolder folder;
    ProfileSpec tuesday;
    tuesday.comment = "tuesday";
    tuesday.times = {{kTuesday, "09:00"}};
    WriteProfile(folder / "t.ini", tuesday);
    AgeFile(folder / "t.ini");
    TaskListReadAhead ahead;
    ahead.Start(folder.cp1251(), kMonday);
    const auto lines = ahead.Build({folder / "t.ini"}, kTuesday, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Cp1251ToUtf8(lines[0].text), "tuesday -> Вт-09:00  {{t.ini}}");
}

#ifdef __linux__
size_t OpenHandles() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// The watch is closed beside the refresh, not by it; nothing stays open once the reads are
// gone, whether a refresh took them or not.
TEST(TaskListReadAhead, LeavesNoHandleOpenWhenGone) {
    TempFolder folder;
    WriteProfile(folder / "a.ini", OnMonday("plain"));
    AgeFile(folder / "a.ini");
    const size_t before = OpenHandles();
    for (const bool refreshed : {true, false}) {
        {
            TaskListReadAhead ahead;
            ahead.Start(folder.cp1251(), kMonday);
            ahead.Wait();
            if (refreshed) {
                EXPECT_EQ(ahead.Build({folder / "a.ini"}, kMonday, nullptr).size(), 1u);
                EXPECT_EQ(ahead.TakenAhead(), 1u);
            }
        }
        EXPECT_EQ(OpenHandles(), before) << (refreshed ? "refreshed" : "never refreshed");
    }
}
#endif

TEST(TaskListReadAhead, WithoutStartItBuildsTheList) {
    TempFolder folder;
    WriteProfile(folder / "a.ini", OnMonday("plain"));
    TaskListReadAhead ahead;
    const auto lines = ahead.Build({folder / "a.ini"}, kMonday, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Cp1251ToUtf8(lines[0].text), "plain -> Пн-10:00  {{a.ini}}");
}

}  // namespace
}  // namespace kelv::test
