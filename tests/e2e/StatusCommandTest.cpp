// `kelvadrun --status` as a monitoring system runs it: the real binary, its output and its exit
// status, without a display, beside a running copy of the program on the same folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/Process.h"
#include "scheduler/RunHistory.h"
#include "scheduler/SchedulerFixtures.h"

namespace kelv::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr auto kLimit = std::chrono::seconds(60);

struct StatusRun {
    int exitStatus = -1;
    std::vector<std::string> lines;
    std::string errors;
};

class StatusCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        faketime = FaketimeLibrary();
        if (faketime.empty()) GTEST_SKIP() << "libfaketime is not installed (scripts/setup.sh)";
        std::filesystem::create_directory(folder / "TASK");
        WriteFile(folder / "clock.txt", "2003-03-31 12:00:00\n");  // a Monday
    }

    // A task on Mondays at `time`, last launched on `dateLastExec`.
    void AddTask(const std::string& name, const std::string& time,
                 const std::string& dateLastExec) {
        ProfileSpec spec;
        spec.comment = "Основная база";
        spec.times = {{1, time}};
        spec.dateLastExec = dateLastExec;
        WriteProfile(folder / ("TASK/" + name), spec);
    }

    // The status of `programFolder` under the faked clock. No display: a window or any other
    // use of the desktop would end the program with the toolkit's abort.
    StatusRun Status(const std::string& programFolder) {
        const std::string out = folder / ("status-" + std::to_string(++runs) + ".txt");
        Process status({KELVADRUN_BIN, "--status", "--folder", programFolder},
                       {{"LD_PRELOAD", faketime},
                        {"FAKETIME_TIMESTAMP_FILE", folder / "clock.txt"},
                        {"FAKETIME_NO_CACHE", "1"},
                        {"TZ", "UTC"},
                        {"DISPLAY", ""},
                        {"WAYLAND_DISPLAY", ""},
                        {"QT_QPA_PLATFORM", "xcb"}},
                       out);
        StatusRun run;
        int waitStatus = -1;
        EXPECT_TRUE(status.Wait(kLimit, &waitStatus)) << "--status did not end";
        if (WIFEXITED(waitStatus)) run.exitStatus = WEXITSTATUS(waitStatus);
        const std::string text = ReadFile(out);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            run.lines.push_back(text.substr(start, end - start));
        if (start < text.size()) run.lines.push_back(text.substr(start) + "<no line end>");
        run.errors = ReadFile(out + ".err");
        return run;
    }

    std::string faketime;
    TempFolder folder{"kelv status"};
    int runs = 0;
};

TEST_F(StatusCommandTest, ReportsAMissingFolderAsUnknown) {
    const StatusRun run = Status(folder / "missing");
    EXPECT_EQ(run.exitStatus, 3) << run.errors;
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_THAT(run.lines[0], StartsWith("KELVADRUN UNKNOWN - the program folder "));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing")) << "the status made the folder";
}

TEST_F(StatusCommandTest, ReportsAFolderWithoutActiveTasksAsOk) {
    const StatusRun run = Status(folder.path());
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_THAT(run.lines, ::testing::ElementsAre("KELVADRUN OK - no active tasks"));
    EXPECT_EQ(run.errors, "");
}

TEST_F(StatusCommandTest, ReportsAMissedLaunchWithoutTheSchedulingCopyAsCritical) {
    AddTask("base.ini", "09:00", "28.03.2003");
    const StatusRun run = Status(folder.path());
    EXPECT_EQ(run.exitStatus, 2) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0],
              "KELVADRUN CRITICAL - the scheduling copy is not running; base.ini: not launched "
              "at 09:00");
    EXPECT_EQ(run.lines[1],
              "base.ini \"Основная база\": today 09:00, NOT LAUNCHED; last run: none recorded");
    // Nothing of a start: no lock, no protocol, no settings.
    EXPECT_FALSE(std::filesystem::exists(folder / "Kelvadrun.lock"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Kelvadrun.ini"));
}

// Beside the running copy: the lock it holds tells the status that scheduling runs; the status
// takes no lock of its own and is not refused as a second copy.
TEST_F(StatusCommandTest, RunsBesideTheRunningCopyAndReportsItsLastRun) {
    AddTask("base.ini", "09:00", "31.03.2003");
    RunRecord last;
    last.started = "2003-03-31 09:00:02";
    last.ended = "2003-03-31 09:20:00";
    last.profile = folder.cp1251() + "TASK/base.ini";
    last.comment = Ru("Основная база");
    last.controlMode = 1;
    last.outcome = outcome::kExitCode;
    last.exitCode = 3;
    last.unloadBytes = 2048;
    ASSERT_TRUE(AppendRunRecord(HistoryFilePath(folder.cp1251()), last));

    const std::string program = folder / ("kelvadrun-status-" + std::to_string(getpid()));
    std::filesystem::copy_file(KELVADRUN_BIN, program);
    Process copy({program, "--headless", "--folder", folder.path()}, {}, folder / "copy.txt");
    const bool started = WaitFor(
        [&] {
            return !copy.Running() ||
                   ReadFile(folder / "copy.txt").find("ЗАПУСК ПРОГРАММЫ") != std::string::npos;
        },
        kLimit);
    ASSERT_TRUE(started && copy.Running()) << ReadFile(folder / "copy.txt.err");

    const StatusRun run = Status(folder.path());
    copy.Signal(SIGTERM);
    EXPECT_TRUE(copy.Wait(kLimit));
    EXPECT_EQ(run.exitStatus, 1) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0],
              "KELVADRUN WARNING - base.ini: last run exit-code 3 | 'base.ini duration'=1198s;;;0 "
              "'base.ini unload'=2048B;;;0");
    EXPECT_EQ(run.lines[1],
              "base.ini \"Основная база\": today 09:00, launched today; last run "
              "2003-03-31 09:00:02 exit-code (exit code 3), took 00:19:58; unload 2.0 KiB, copy -");
}

}  // namespace
}  // namespace kelv::test
