// Runs that go wrong, in the whole window with the stand-in configurator started for real and
// the settings of page 4 read from Kelvadrun.ini: the archive never written, a run that hangs
// with a child, a non-zero exit, a start that fails, a close during a run. Each ends in the
// protocol, the history and the notice program's arguments, and the next task still runs. The
// clock is the test's; the processes are polled with generous bounds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "app/MainWindow.h"
#include "platform/ChildProcess.h"
#include "scheduler/RunHistory.h"
#include "scheduler/SchedulerFixtures.h"
#include "scheduler/ui/LaunchPage.h"
#include "testsupport/ProcessGone.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Real time, measured on the steady clock. The test's own clock stands still while processes are
// polled.
constexpr auto kLimit = std::chrono::seconds(60);

// WNOWAIT leaves the child unreaped, so asking changes nothing for the code under test. With
// WNOHANG waitid also returns 0 when no child has ended, and only si_pid tells the two cases
// apart.
bool HasZombieChild() {
    siginfo_t info{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

// A test sets the FAKE1C_ variables, writes the settings, adds tasks and only then starts the
// window. From there it moves the clock by hand and calls the timers' handlers itself, while the
// processes run in real time.
class RunEndTest : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const char* name : {"FAKE1C_WRITE_NOTHING", "FAKE1C_HANG", "FAKE1C_IGNORE_TERM",
                                 "FAKE1C_CHILD_PID_FILE", "FAKE1C_EXIT_CODE"})
            unsetenv(name);
        // A child the stand-in left behind would hold the test's output open: it goes too,
        // also when the test failed before the time limit stopped it.
        if (lingering > 0) kill(static_cast<pid_t>(lingering), SIGKILL);
        // There is no window when a test fails before its start. Runs still known to the page are
        // killed as a group and reaped, so that no process passes into the next test.
        if (p.window) {
            for (int64_t pid : p.window->launchPage().Runs().ProcessIds()) {
                SignalProcessGroup(pid, SIGKILL);
                waitpid(static_cast<pid_t>(pid), nullptr, 0);
            }
        }
    }

    // The settings file with the stand-in, scanning at start, and the run keys given.
    void Settings(const std::string& runKeys) {
        namespace fs = std::filesystem;
        for (const char* sub : {"TASK", "PRM", "ZIP"}) fs::create_directories(p.folder / sub);
        // The notice program lies in a folder with a blank and records its arguments.
        fs::create_directories(p.folder / "my tools");
        notice = p.folder / "my tools/notice prog.sh";
        // Writes one line per argument and appends, so several notices add up in one file. The
        // file comes into being with the first notice, and its absence shows that nobody was told.
        WriteFile(notice, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                              (p.folder / "notices.txt") + "'\n");
        fs::permissions(notice, fs::perms::owner_all);
        // The configurator path is written here, so a test that wants another one must set it
        // before this call. Each line in runKeys needs its own line end, as OnFailure follows
        // directly.
        WriteFile(p.settingsFilePath(), "[1C]\r\n1C-exe=\"" + configurator +
                                            "\"\r\n[COOMON]\r\nExecTasksWithStart=1\r\n" + runKeys +
                                            "OnFailure=\"" + notice + "\"\r\n");
    }

    // Tasks are due on Monday at 09:00 and their batch file asks for the unloaded data only. The
    // path returned is the one the notice program is expected to get.
    std::string AddTask(const std::string& name, const std::string& mode) {
        ProfileSpec spec;
        spec.comment = "Задача " + name;
        spec.prmFile = p.folder / ("PRM/" + name + ".prm");
        spec.prefix = name;
        spec.controlMode = mode;
        spec.times = {{1, "09:00"}};
        WritePrm(spec.prmFile, {p.folder / "ZIP/r.log", p.folder / "ZIP/u.zip",
                                p.folder / "ZIP/c.zip", true, false});
        const std::string path = p.folder / ("TASK/" + name + ".ini");
        WriteProfile(path, spec);
        return path;
    }

    // Ticks of Timer1 (without moving the clock) until `condition` holds.
    bool TickUntil(const std::function<bool()>& condition) {
        // The tick comes before the check because the ticks are what reaps children and moves the
        // page on. As the clock stands still, durations in the protocol stay at 00:00:00 however
        // long the polling takes.
        const auto end = std::chrono::steady_clock::now() + kLimit;
        while (std::chrono::steady_clock::now() < end) {
            p.tick();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return condition();
    }
    bool Logged(const std::string& head) {
        // rfind with position 0 matches only at the start of the line, so callers may leave off
        // the tail with the file name.
        for (const auto& line : p.protocolLines())
            if (line.rfind(head, 0) == 0) return true;
        return false;
    }
    std::vector<RunRecord> History() { return ReadRunHistory(HistoryFilePath(p.folder.cp1251())); }
    // The arguments the notice programs got, once they have all ended (they run in the
    // background; the ticks reap them).
    std::vector<std::string> Notices() {
        // The file is read only after the last notice program has ended, otherwise the list could
        // be cut short.
        EXPECT_TRUE(TickUntil([&] { return Page().Runs().Notices().RunningCount() == 0; }));
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(p.folder / "notices.txt"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    LaunchPage& Page() { return p.window->launchPage(); }
    QTimer& Timer2() { return control<QTimer>(*p.window, "Timer2"); }

    ProgramFixture p;
    std::string configurator = STANDIN_BIN;
    std::string notice;
    // 0 means none. TearDown must keep its test for that, because kill with 0 would signal the
    // test's own process group.
    long lingering = 0;
};

// With archives that never come, the exit of the process starts the grace period, and its end
// frees the page for the next task.
TEST_F(RunEndTest, AnArchiveNeverWrittenEndsTheWaitAfterTheGraceAndTheNextTaskRuns) {
    setenv("FAKE1C_WRITE_NOTHING", "1", 1);
    Settings("WaitAfterExitSeconds=30\r\n");
    const std::string a = AddTask("a", "1");
    AddTask("b", "0");
    p.start();
    Page().Timer2Timer();  // 09:59: both due since 09:00; a is first
    ASSERT_TRUE(Page().IsWaiting());
    ASSERT_TRUE(TickUntil([&] { return Logged("Завершение 1С : код 0, длительность 00:00:00"); }));
    // Ended and reaped while the wait goes on: no zombie, the wait holds for the grace.
    EXPECT_FALSE(HasZombieChild());
    EXPECT_TRUE(Page().IsWaiting());
    // The exit was seen at 09:59:00, so 29 of the 30 seconds have passed here and the wait must
    // hold. At 09:59:30 the full 30 are reached and it ends.
    p.clock.set("31.03.2003 09:59:29");
    p.tick();
    EXPECT_TRUE(Page().IsWaiting());
    p.clock.set("31.03.2003 09:59:30");
    p.tick();
    EXPECT_FALSE(Page().IsWaiting());
    EXPECT_TRUE(Timer2().isActive());
    auto lines = p.protocolLines();
    auto at = std::find(lines.begin(), lines.end(),
                        "Error !  1С завершился, а архивы не готовы : {{a.ini}}");
    ASSERT_NE(at, lines.end());
    // Compares all lines after the error, so a further line, such as an early start of the next
    // task, would fail the test too.
    EXPECT_THAT(std::vector<std::string>(at + 1, lines.end()),
                ElementsAre("Сканирование списка задач продолжено : 31.03.2003 09:59:30",
                            "Окончание: 31.03.2003 09:59:30", std::string(33, '=')));
    // One record only: the second task is due as well, but it has to wait for the next scan.
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].outcome, "no-archives");
    EXPECT_EQ(History()[0].exitCode, 0);
    EXPECT_EQ(History()[0].controlMode, 1);
    EXPECT_THAT(Notices(), ElementsAre("no-archives", a, "Задача a -> Пн-09:00  {{a.ini}}"));

    p.clock.set("31.03.2003 10:00:30");
    Page().Timer2Timer();
    EXPECT_THAT(p.protocolLines(), Contains("<<<   Задача b -> Пн-09:00  {{b.ini}}   >>>"));
}

// The limit ends the page's wait at once, while the process itself may take until the later
// SIGKILL. The test follows both, with the next task started in between.
TEST_F(RunEndTest, ARunThatHangsIsStoppedWithItsChildAndTheNextTaskRuns) {
    setenv("FAKE1C_WRITE_NOTHING", "1", 1);
    setenv("FAKE1C_HANG", "1", 1);
    setenv("FAKE1C_IGNORE_TERM", "1", 1);
    const std::string pidFile = p.folder / "child.pid";
    setenv("FAKE1C_CHILD_PID_FILE", pidFile.c_str(), 1);
    Settings("RunTimeLimitMinutes=2\r\n");
    const std::string a = AddTask("a", "1");
    AddTask("b", "1");
    TForm1& w = p.start();
    EXPECT_EQ(control<QLineEdit>(w, "EditRunTimeLimit").text().toStdString(), "2");
    Page().Timer2Timer();
    ASSERT_TRUE(Page().IsWaiting());
    ASSERT_TRUE(TickUntil([&] { return !ReadFile(pidFile).empty(); }));
    const long child = std::stol(ReadFile(pidFile));
    lingering = child;
    ASSERT_EQ(Page().Runs().ProcessIds().size(), 1u);
    const long run = static_cast<long>(Page().Runs().ProcessIds()[0]);

    // The run started at 09:59:00, so this is second 119 of the 120 allowed, and 10:01:00 is the
    // first moment at which the limit applies.
    p.clock.set("31.03.2003 10:00:59");
    p.tick();
    EXPECT_TRUE(Page().IsWaiting());
    p.clock.set("31.03.2003 10:01:00");
    p.tick();
    // The wait ends at once; the configurator ignores SIGTERM and is still there.
    EXPECT_FALSE(Page().IsWaiting());
    EXPECT_TRUE(
        Logged("Error !  Превышен предел времени выполнения (2 мин), 1С остановлен : {{a.ini}}"));
    EXPECT_TRUE(Logged("Окончание: 31.03.2003 10:01:00"));
    EXPECT_FALSE(ProcessGone(run));
    EXPECT_FALSE(ProcessGone(child));

    // The next task runs (without the hang).
    for (const char* name : {"FAKE1C_HANG", "FAKE1C_IGNORE_TERM", "FAKE1C_CHILD_PID_FILE"})
        unsetenv(name);
    // Five seconds after the stop the old run is still alive, and the page must start the next
    // task all the same.
    p.clock.set("31.03.2003 10:01:05");
    Page().Timer2Timer();
    EXPECT_THAT(p.protocolLines(), Contains("<<<   Задача b -> Пн-09:00  {{b.ini}}   >>>"));

    // Ten seconds after the SIGTERM the group gets SIGKILL. The second task can't add a history
    // line yet: it writes no archive and its grace is the default of 60 seconds.
    p.clock.set("31.03.2003 10:01:10");
    ASSERT_TRUE(TickUntil([&] { return History().size() == 1u; }));
    EXPECT_TRUE(ProcessGone(run));
    // The child isn't reaped by this process, so it may vanish a little later than the run and has
    // to be polled for.
    EXPECT_TRUE(TickUntil([&] { return ProcessGone(child); }));
    // Code 137 is 128 + 9 for SIGKILL. The duration counts to the real end, from 09:59:00 to
    // 10:01:10, and not to the stop at the limit.
    EXPECT_TRUE(Logged("Завершение 1С : код 137, длительность 00:02:10  {{a.ini}}"));
    EXPECT_EQ(History()[0].outcome, "time-limit");
    EXPECT_EQ(History()[0].exitCode, 137);
    EXPECT_THAT(Notices(), ElementsAre("time-limit", a, "Задача a -> Пн-09:00  {{a.ini}}"));
}

TEST_F(RunEndTest, ANonZeroExitIsRecordedAndToldWithTheArchivesThere) {
    setenv("FAKE1C_EXIT_CODE", "3", 1);
    Settings("");
    const std::string a = AddTask("a", "1");
    p.start();
    Page().Timer2Timer();
    ASSERT_TRUE(TickUntil([&] { return History().size() == 1u; }));
    EXPECT_TRUE(Logged("Завершение 1С : код 3, длительность 00:00:00  {{a.ini}}"));
    const RunRecord r = History()[0];
    // The exit code decides the outcome even though the archive is there with its 4096 bytes. The
    // copy's size is -1 because the batch file doesn't ask for a copy.
    EXPECT_EQ(r.outcome, "exit-code");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.unloadBytes, 4096);
    EXPECT_EQ(r.copyBytes, -1);
    EXPECT_EQ(r.comment, Utf8ToCp1251("Задача a"));
    EXPECT_THAT(Notices(), ElementsAre("exit-code", a, "Задача a -> Пн-09:00  {{a.ini}}"));
    EXPECT_FALSE(HasZombieChild());
}

TEST_F(RunEndTest, ACleanRunIsRecordedOkAndTellsNobody) {
    Settings("");
    AddTask("a", "0");
    p.start();
    Page().Timer2Timer();
    ASSERT_TRUE(TickUntil([&] { return History().size() == 1u; }));
    EXPECT_EQ(History()[0].outcome, "ok");
    EXPECT_EQ(History()[0].exitCode, 0);
    EXPECT_EQ(History()[0].unloadBytes, 4096);
    // The notice program would have created this file, so a clean run must not have started it.
    EXPECT_FALSE(Exists(p.folder / "notices.txt"));
    EXPECT_FALSE(HasZombieChild());
}

TEST_F(RunEndTest, AFailedStartIsRecordedAndTold) {
    // Has to precede Settings, which writes the path into the settings file.
    configurator = p.folder / "no such 1cv7s";
    Settings("");
    const std::string a = AddTask("a", "1");
    p.start();
    Page().Timer2Timer();
    // No polling is needed: the failure is known, logged and recorded within the one call of
    // Timer2Timer.
    EXPECT_TRUE(Logged("Error !  Неудачный запуск 1С по системным причинам"));
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].outcome, "start-failed");
    EXPECT_FALSE(History()[0].exitCode);
    EXPECT_THAT(Notices(), ElementsAre("start-failed", a, "Задача a -> Пн-09:00  {{a.ini}}"));
    ASSERT_TRUE(TickUntil([&] { return Page().Runs().Notices().RunningCount() == 0; }));
    EXPECT_FALSE(HasZombieChild());
}

TEST_F(RunEndTest, ClosingDuringARunRecordsItAsClosedAndLeavesItRunning) {
    setenv("FAKE1C_WRITE_NOTHING", "1", 1);
    setenv("FAKE1C_HANG", "1", 1);
    Settings("");
    AddTask("a", "1");
    p.start();
    Page().Timer2Timer();
    p.tick();
    ASSERT_EQ(Page().Runs().ProcessIds().size(), 1u);
    const int64_t run = Page().Runs().ProcessIds()[0];
    p.clock.set("31.03.2003 10:30:00");
    // The close writes the history line with its own time as the end, 10:30:00, and neither stops
    // the process nor sends a notice.
    p.window->FormCloseQuery();
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].outcome, "closed");
    EXPECT_EQ(History()[0].ended, "2003-03-31 10:30:00");
    EXPECT_FALSE(ProcessGone(run));
    EXPECT_FALSE(Exists(p.folder / "notices.txt"));
    // The program leaves the run alive on purpose, so the test has to end and reap it itself.
    SignalProcessGroup(run, SIGKILL);
    waitpid(static_cast<pid_t>(run), nullptr, 0);
}

TEST_F(RunEndTest, TheRunSettingsAreKeptByTheCloseAndDefaultWhenMissing) {
    Settings("");
    TForm1& w = p.start();
    // The values for keys missing from the file: a grace of 60 seconds and a time limit of 0.
    EXPECT_EQ(control<QLineEdit>(w, "EditWaitAfterExit").text().toStdString(), "60");
    EXPECT_EQ(control<QLineEdit>(w, "EditRunTimeLimit").text().toStdString(), "0");
    EXPECT_EQ(control<QLineEdit>(w, "EditOnFailure").text().toStdString(), notice);
    control<QLineEdit>(w, "EditWaitAfterExit").setText("15");
    control<QLineEdit>(w, "EditRunTimeLimit").setText("240");
    control<QLineEdit>(w, "EditOnFailure").setText("");
    p.close();
    const std::string ini = ReadFile(p.settingsFilePath());
    EXPECT_THAT(ini, HasSubstr("WaitAfterExitSeconds=15\r\n"));
    EXPECT_THAT(ini, HasSubstr("RunTimeLimitMinutes=240\r\n"));
    // An emptied field is written without quotes, unlike the quoted path that Settings put there.
    EXPECT_THAT(ini, HasSubstr("OnFailure=\r\n"));
    // Out of range or no number: brought into range, or the default.
    WriteFile(p.settingsFilePath(),
              "[COOMON]\r\nWaitAfterExitSeconds=-5\r\nRunTimeLimitMinutes=abc\r\n"
              "OnFailure=\"  /opt/my notice  \"\r\n");
    // The second fixture has a folder of its own, so the file is copied over before its window
    // starts. There -5 becomes 0, "abc" gives the default 0, and the path loses its quotes and
    // outer blanks but keeps the one inside.
    ProgramFixture again;
    WriteFile(again.settingsFilePath(), ReadFile(p.settingsFilePath()));
    TForm1& w2 = again.start();
    EXPECT_EQ(control<QLineEdit>(w2, "EditWaitAfterExit").text().toStdString(), "0");
    EXPECT_EQ(control<QLineEdit>(w2, "EditRunTimeLimit").text().toStdString(), "0");
    EXPECT_EQ(control<QLineEdit>(w2, "EditOnFailure").text().toStdString(), "/opt/my notice");
}

}  // namespace
}  // namespace kelv::test
