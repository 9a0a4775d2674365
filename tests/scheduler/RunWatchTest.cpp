// The watch over started configurators, with simulated processes on the test clock: the end
// line, the grace for the archives, the time limit, the history line and the notice of each
// way a run can end.

#include "scheduler/RunWatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>

#include "scheduler/Protocol.h"
#include "scheduler/RunHistory.h"
#include "scheduler/SchedulerFixtures.h"
#include "support/Cp1251.h"
#include "testsupport/ManualClock.h"

namespace kelv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Processes that end when the test says so and remember the signals they were sent.
struct SimulatedProcesses {
    std::map<int64_t, ExitStatus> ended;  // reaped at the next reap
    std::map<int64_t, bool> groupLeft;    // a process of the group still there
    std::vector<std::pair<int64_t, int>> signals;
    std::vector<std::vector<std::string>> notices;  // arguments of the notice programs started
    bool noticeStarts = true;

    // The callbacks hold a pointer to this object, so it must stay in place for as long as the
    // watch uses them.
    ProcessControl Control() {
        ProcessControl c;
        // Runs reach the watch through Started() with a made-up process id, so what is started
        // here are the notice programs. The arguments are kept even if the start is set to fail;
        // the 2 then shows up as the error code in the log.
        c.start = [this](const ProcessSpec& spec) {
            notices.push_back(spec.arguments);
            return StartOutcome{noticeStarts, noticeStarts ? 0 : 2, noticeStarts ? 9000 : 0};
        };
        // Hands out an exit status once and forgets it, as the system does for a reaped child. No
        // value means the process is still running.
        c.reap = [this](int64_t pid) -> std::optional<ExitStatus> {
            auto it = ended.find(pid);
            if (it == ended.end()) return std::nullopt;
            ExitStatus status = it->second;
            ended.erase(it);
            return status;
        };
        // Signal 0 is a probe that asks whether the group still has members, so it is not
        // recorded. SIGKILL empties the group, while SIGTERM changes nothing by itself: a test
        // decides what survives it through groupLeft. A group without an entry counts as gone.
        c.signalGroup = [this](int64_t pid, int signal) {
            if (signal != 0) signals.emplace_back(pid, signal);
            if (signal == SIGKILL) groupLeft[pid] = false;
            auto it = groupLeft.find(pid);
            return it != groupLeft.end() && it->second;
        };
        return c;
    }
};

class RunWatchTest : public ::testing::Test {
  protected:
    // Describes a run without starting anything. The archive paths point into ZIP, but the files
    // are not created, so their sizes are unknown unless a test writes them.
    StartedRun Run(int64_t pid, int32_t mode, const char* name = "a") {
        StartedRun run;
        run.processId = pid;
        run.profilePath = folder.cp1251() + "TASK/" + name + ".ini";
        run.lineText = Ru("Склад -> Пн-10:00  {{") + name + ".ini}}";
        run.controlMode = mode;
        run.paths.unload = folder.cp1251() + "ZIP/u.zip";
        run.paths.copy = folder.cp1251() + "ZIP/c.zip";
        return run;
    }
    // Moves the clock and ticks once. Tests that need time to pass unnoticed by the watch call
    // clock.set() directly.
    void At(const char* time) {
        clock.set(std::string("31.03.2003 ") + time);
        watch.Tick();
    }
    // The protocol holds Cp1251, and the expected texts in this source are UTF-8.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& l : protocol.Lines()) out.push_back(Cp1251ToUtf8(l));
        return out;
    }
    // Reads the file anew on each call, so the tests see what was really written to disk.
    std::vector<RunRecord> History() const {
        return ReadRunHistory(HistoryFilePath(folder.cp1251()));
    }

    // Declaration order matters: protocol and watch are built from members above them, and watch,
    // being last, is destroyed before what it refers to.
    TempFolder folder;
    ManualClock clock{"31.03.2003 10:00:00"};
    Protocol protocol{folder.cp1251()};
    SimulatedProcesses processes;
    // A time limit of 0 minutes means no limit, which is why a run of more than an hour can still
    // end as ok. The 60 is the grace in seconds for archives after the exit.
    RunLimits limits{60, 0, "/opt/notice"};
    int limitReads = 0;  // how often the watch asked for the limits
    // The limits come through a callback, so a test can change them after the watch exists, and
    // the calls can be counted.
    RunWatch watch{folder.cp1251(), protocol,
                   [this] {
                       ++limitReads;
                       return limits;
                   },
                   processes.Control()};
};

TEST_F(RunWatchTest, TheEndOfARunIsLoggedWithItsCodeAndDurationAndRecorded) {
    // Only the unload archive exists, with 5 bytes. The record must show 5 for it and -1 for the
    // missing copy.
    std::filesystem::create_directories(folder / "ZIP");
    WriteFile(folder / "ZIP/u.zip", "12345");
    // Control mode 0 waits for no archives, so the run is finished by the tick that reaps it.
    watch.Started(Run(100, 0));
    At("10:00:30");
    EXPECT_THAT(Lines(), IsEmpty());
    EXPECT_EQ(watch.RunCount(), 1u);
    processes.ended[100] = {0, 0};
    At("11:02:03");
    EXPECT_THAT(Lines(), ElementsAre("Завершение 1С : код 0, длительность 01:02:03  {{a.ini}}"));
    // The line is saved with it: nothing else may save for a long while.
    EXPECT_EQ(Cp1251ToUtf8(ReadFile(folder / "~31_03_2003_log.txt")),
              "Завершение 1С : код 0, длительность 01:02:03  {{a.ini}}\r\n");
    ASSERT_EQ(History().size(), 1u);
    const RunRecord r = History()[0];
    EXPECT_EQ(r.started, "2003-03-31 10:00:00");
    EXPECT_EQ(r.ended, "2003-03-31 11:02:03");
    EXPECT_EQ(r.profile, folder.cp1251() + "TASK/a.ini");
    EXPECT_EQ(r.outcome, "ok");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.unloadBytes, 5);
    EXPECT_EQ(r.copyBytes, -1);
    EXPECT_EQ(watch.RunCount(), 0u);
    EXPECT_THAT(processes.notices, IsEmpty());
    EXPECT_THAT(processes.signals, IsEmpty());
}

TEST_F(RunWatchTest, ANonZeroExitOrADeathByASignalIsAnExitCodeFailure) {
    struct Case {
        ExitStatus status;
        const char* line;
    };
    // A death by a signal is reported as 128 plus its number, so SIGSEGV (11) gives 139.
    const Case cases[] = {
        {{3, 0}, "Завершение 1С : код 3, длительность 00:00:05  {{a.ini}}"},
        {{128 + SIGSEGV, SIGSEGV}, "Завершение 1С : код 139, длительность 00:00:05  {{a.ini}}"},
    };
    int64_t pid = 200;
    for (const auto& c : cases) {
        // Setting the clock back gives both cases a duration of 5 seconds. The history file keeps
        // growing, hence back() below.
        clock.set("31.03.2003 10:00:00");
        protocol.Clear();
        processes.notices.clear();
        watch.Started(Run(pid, 0));
        processes.ended[pid] = c.status;
        At("10:00:05");
        EXPECT_THAT(Lines(), ElementsAre(c.line));
        EXPECT_EQ(History().back().outcome, "exit-code");
        EXPECT_EQ(History().back().exitCode, c.status.code);
        ASSERT_EQ(processes.notices.size(), 1u);
        // The notice gets the outcome, the profile path and the task line as separate arguments
        // after the program.
        EXPECT_THAT(processes.notices[0],
                    ElementsAre("/opt/notice", "exit-code", folder.cp1251() + "TASK/a.ini",
                                Ru("Склад -> Пн-10:00  {{a.ini}}")));
        ++pid;
    }
}

TEST_F(RunWatchTest, AWaitedRunWithoutItsArchivesEndsAfterTheGrace) {
    // The grace counts from the tick that saw the exit: 10:10:01 plus 30 seconds is 10:10:31, so
    // 10:10:30 is still one second early.
    limits.waitAfterExitSeconds = 30;
    watch.Started(Run(300, 1));
    At("10:10:00");
    EXPECT_EQ(watch.WaitedRun(), WaitVerdict::Going);  // still running: no limit by default
    processes.ended[300] = {0, 0};
    At("10:10:01");
    EXPECT_EQ(watch.WaitedRun(), WaitVerdict::Going);
    At("10:10:30");
    EXPECT_EQ(watch.WaitedRun(), WaitVerdict::Going);
    At("10:10:31");
    ASSERT_EQ(watch.WaitedRun(), WaitVerdict::NoArchives);
    EXPECT_THAT(History(), IsEmpty());  // the wait decides how it ended
    // WaitedRun() merely reports a verdict. The run is recorded, told and dropped when the waiting
    // side confirms it with WaitEnded(false).
    watch.WaitEnded(false);
    EXPECT_THAT(Lines(), ElementsAre("Завершение 1С : код 0, длительность 00:10:01  {{a.ini}}",
                                     "Error !  1С завершился, а архивы не готовы : {{a.ini}}"));
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].outcome, "no-archives");
    // The end is the moment of the exit, not the moment the grace ran out.
    EXPECT_EQ(History()[0].ended, "2003-03-31 10:10:01");
    ASSERT_EQ(processes.notices.size(), 1u);
    EXPECT_EQ(processes.notices[0][1], "no-archives");
    EXPECT_EQ(watch.RunCount(), 0u);
}

TEST_F(RunWatchTest, AWaitThatEndsWithItsArchivesLeavesTheRunWatchedUntilItEnds) {
    watch.Started(Run(400, 3));
    At("10:00:01");
    // Archives that are ready end the wait, not the run: the process may still be working, so it
    // stays watched and unrecorded.
    watch.WaitEnded(true);
    EXPECT_EQ(watch.RunCount(), 1u);
    EXPECT_THAT(History(), IsEmpty());
    // Long after the grace: no wait any more, so nothing to end.
    At("10:30:00");
    EXPECT_EQ(watch.WaitedRun(), WaitVerdict::Going);
    processes.ended[400] = {0, 0};
    At("10:30:01");
    ASSERT_EQ(History().size(), 1u);
    // The archives were accepted when the wait ended, so a later exit with code 0 is ok, although
    // no such files exist in this folder.
    EXPECT_EQ(History()[0].outcome, "ok");
    EXPECT_EQ(History()[0].controlMode, 3);
    EXPECT_THAT(processes.notices, IsEmpty());
}

TEST_F(RunWatchTest, TheTimeLimitStopsTheWholeGroupThenKillsWhatIsLeft) {
    limits.runTimeLimitMinutes = 5;
    // Stands for a child process that outlives the configurator and ignores SIGTERM.
    processes.groupLeft[500] = true;
    watch.Started(Run(500, 1));
    At("10:04:59");
    EXPECT_THAT(processes.signals, IsEmpty());
    EXPECT_EQ(watch.WaitedRun(), WaitVerdict::Going);
    // The limit takes effect once 5 full minutes have passed; at 10:04:59 nothing is sent.
    At("10:05:00");
    EXPECT_THAT(Lines(), ElementsAre("Error !  Превышен предел времени выполнения (5 мин), 1С "
                                     "остановлен : {{a.ini}}"));
    EXPECT_THAT(processes.signals, ElementsAre(std::pair<int64_t, int>{500, SIGTERM}));
    EXPECT_EQ(watch.WaitedRun(), WaitVerdict::TimeLimit);
    watch.WaitEnded(false);  // no second error line for the archives
    EXPECT_EQ(Lines().size(), 1u);
    // SIGTERM ended the configurator, but a child of it stays in the group.
    processes.ended[500] = {128 + SIGTERM, SIGTERM};
    At("10:05:01");
    // The configurator is reaped by now, but its group is not empty, so the record has to wait for
    // the kill.
    EXPECT_THAT(History(), IsEmpty());
    // The group has 10 seconds after SIGTERM: nothing new at 10:05:09, SIGKILL at 10:05:10.
    At("10:05:09");
    EXPECT_EQ(processes.signals.size(), 1u);
    At("10:05:10");
    EXPECT_THAT(processes.signals, ElementsAre(std::pair<int64_t, int>{500, SIGTERM},
                                               std::pair<int64_t, int>{500, SIGKILL}));
    ASSERT_EQ(History().size(), 1u);
    // The time limit outranks the exit code as the outcome, but the code from SIGTERM, 128 + 15 =
    // 143, is kept in the record.
    EXPECT_EQ(History()[0].outcome, "time-limit");
    EXPECT_EQ(History()[0].exitCode, 128 + SIGTERM);
    ASSERT_EQ(processes.notices.size(), 1u);
    EXPECT_EQ(processes.notices[0][1], "time-limit");
    EXPECT_EQ(watch.RunCount(), 0u);
}

TEST_F(RunWatchTest, ARunWhoseGroupIsGoneAfterSigtermEndsAtOnce) {
    limits.runTimeLimitMinutes = 1;
    watch.Started(Run(550, 0));
    At("10:01:00");
    // No groupLeft entry exists for 550, so the probe finds the group empty. The run is recorded
    // on this tick, without SIGKILL and without the 10 seconds.
    processes.ended[550] = {128 + SIGTERM, SIGTERM};
    At("10:01:01");
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].outcome, "time-limit");
    EXPECT_EQ(processes.signals.size(), 1u);
}

TEST_F(RunWatchTest, ClosingRecordsTheRunsStillGoingAndLeavesThemRunning) {
    limits.runTimeLimitMinutes = 5;
    watch.Started(Run(600, 1, "a"));
    // No tick here, just a later start for b: at 10:06:00 it has run for 4:30, while a has run for
    // 6:00 and gets SIGTERM.
    clock.set("31.03.2003 10:01:30");
    watch.Started(Run(601, 0, "b"));
    processes.groupLeft[601] = true;
    At("10:06:00");  // b is within its limit, a is past it
    ASSERT_EQ(processes.signals.size(), 1u);
    clock.set("31.03.2003 10:06:02");
    // Closing cannot wait out the 10 seconds, so a, already being stopped, is killed after 2. b
    // gets no signal and is recorded as closed, without an exit code because it has not ended.
    watch.Close();
    EXPECT_THAT(processes.signals, ElementsAre(std::pair<int64_t, int>{600, SIGTERM},
                                               std::pair<int64_t, int>{600, SIGKILL}));
    const auto history = History();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].outcome, "time-limit");
    EXPECT_EQ(history[1].outcome, "closed");
    EXPECT_EQ(history[1].ended, "2003-03-31 10:06:02");
    EXPECT_FALSE(history[1].exitCode);
    EXPECT_EQ(watch.RunCount(), 0u);
    ASSERT_EQ(processes.notices.size(), 1u);  // closing is no failure
    EXPECT_EQ(processes.notices[0][1], "time-limit");
}

TEST_F(RunWatchTest, AFailedStartIsRecordedAndToldOncePerTaskAndDay) {
    watch.StartFailed(Run(0, 1, "a"));
    clock.set("31.03.2003 10:01:00");
    // A repeat for the same task on the same day adds neither a record nor a notice. Another task
    // or a new day does, so four failures leave three of both.
    watch.StartFailed(Run(0, 1, "a"));
    watch.StartFailed(Run(0, 1, "b"));
    clock.set("01.04.2003 10:00:00");
    watch.StartFailed(Run(0, 1, "a"));
    const auto history = History();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].outcome, "start-failed");
    // Nothing ran, so start and end are the same moment, and the exit code and sizes stay unknown.
    EXPECT_EQ(history[0].started, history[0].ended);
    EXPECT_FALSE(history[0].exitCode);
    EXPECT_EQ(history[0].unloadBytes, -1);
    EXPECT_EQ(history[2].started, "2003-04-01 10:00:00");
    ASSERT_EQ(processes.notices.size(), 3u);
    EXPECT_EQ(processes.notices[0][1], "start-failed");
    EXPECT_EQ(processes.notices[1][2], folder.cp1251() + "TASK/b.ini");
}

TEST_F(RunWatchTest, NoNoticeWithoutAProgramAndOneLineWhenItCannotStart) {
    // A setting of blanks counts as empty and turns the notice off.
    limits.onFailure = "  ";
    watch.StartFailed(Run(0, 0, "a"));
    EXPECT_THAT(processes.notices, IsEmpty());
    limits.onFailure = " /opt/my notice ";
    processes.noticeStarts = false;
    watch.StartFailed(Run(0, 0, "b"));
    ASSERT_EQ(processes.notices.size(), 1u);
    EXPECT_EQ(processes.notices[0][0], "/opt/my notice");  // trimmed, never split
    // The failed start of the task adds no line of its own here; the one line is about the notice
    // program.
    EXPECT_THAT(Lines(), ElementsAre("Error !  Не запущена программа оповещения : /opt/my notice  "
                                     "(КодОшибки=2)"));
}

// While nothing runs, a tick has nothing to apply the limits to: it does not ask for them.
TEST_F(RunWatchTest, TicksWithoutARunDoNotAskForTheLimits) {
    At("10:00:01");
    At("10:00:02");
    EXPECT_EQ(limitReads, 0);
    watch.Started(Run(100, 0));
    At("10:00:03");
    EXPECT_EQ(limitReads, 1);
    processes.ended[100] = {0, 0};
    At("10:00:04");
    EXPECT_EQ(watch.RunCount(), 0u);
    // The tick that ends a run may ask for the limits more than once, so the test fixes the count
    // after it and checks that it stops growing.
    const int afterTheRun = limitReads;
    At("10:00:05");
    EXPECT_EQ(limitReads, afterTheRun);
}

TEST_F(RunWatchTest, ARunWithoutAProcessIsNotWatched) {
    // A process id of 0 means there is nothing to watch. Mode 1 would otherwise begin a wait, and
    // Going is also the answer when no run is waited for.
    watch.Started(Run(0, 1));
    EXPECT_EQ(watch.RunCount(), 0u);
    EXPECT_EQ(watch.WaitedRun(), WaitVerdict::Going);
}

}  // namespace
}  // namespace kelv::test
