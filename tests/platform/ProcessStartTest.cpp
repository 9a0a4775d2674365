/*
 * Exercises splitting a command line, starting a program from it, and signalling and reaping the
 * child afterwards, using real processes such as sh, sleep and true. Most tests go through Start,
 * which splits and starts; StartAndCollect adds a pipe to read what the child saw. A started child
 * stays a zombie until it is reaped, either by polling ReapChild or by handing it to ReapLater and
 * calling ReapLeftChildren. HasZombieChild looks at all children of the test process, so a test
 * that leaves one unreaped can make a later one fail.
 */
#include "platform/ProcessStart.h"

#include <signal.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "../support/ScratchFolder.h"
#include "platform/ChildProcess.h"
#include "testsupport/ProcessGone.h"

namespace kelv {
namespace {

using test::ProcessGone;
using test::ReadBytes;
using test::ScratchFolder;

TEST(SplitCommandLine, FollowsTheWindowsQuotingRules) {
    using V = std::vector<std::string>;
    struct Case {
        const char* line;
        V args;
    };
    // Backslashes count only in front of a quote: each pair gives one, and an odd one left over
    // makes the quote literal. Three and a quote therefore give \" inside the argument, while two
    // and a quote give one backslash and close the quoted part. In the program name they never
    // escape, so "C:\dir\" ends at its second quote.
    const Case cases[] = {
        {"", V{}},
        {"   ", V{}},
        {"prog", V{"prog"}},
        {"\"/opt/my prog/1cv7s\" CONFIG /D /N", V{"/opt/my prog/1cv7s", "CONFIG", "/D", "/N"}},
        {"p  a\tb ", V{"p", "a", "b"}},
        {"p /@\"/home/x/PRM/a b.prm\"", V{"p", "/@/home/x/PRM/a b.prm"}},
        {"p a\\\\\\\"b", V{"p", "a\\\"b"}},     // 3 backslashes + quote
        {"p \"a\\\\\" b", V{"p", "a\\", "b"}},  // 2 backslashes + quote
        {"p a\\b\\\\c", V{"p", "a\\b\\\\c"}},   // not before a quote: literal
        {"p \"a \"\"b\"\" c\"", V{"p", "a \"b\" c"}},
        {"p \"\"", V{"p", ""}},
        {"\"C:\\dir\\\" x", V{"C:\\dir\\", "x"}},  // program name: backslashes literal
        {"p \"unterminated arg", V{"p", "unterminated arg"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

// True when a zombie child of this process remains.
bool HasZombieChild() {
    // Zeroed because waitid also returns 0 when children exist but none has ended, and si_pid then
    // tells the two cases apart. WNOWAIT leaves the zombie in place for its reaper. Without
    // children the call fails, which counts as no zombie.
    siginfo_t info{};
    if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    return info.si_pid != 0;
}

StartOutcome Start(std::string_view line,
                   std::vector<std::pair<std::string, std::string>> env = {}) {
    return StartProcess({SplitCommandLine(line), std::move(env)});
}

// Polls ReapChild (never blocking) until the child has ended; generous bound.
std::optional<ExitStatus> ReapWithin(int64_t pid, std::chrono::seconds limit) {
    // An empty result means the child was still running at the limit. ReapChild is asked before
    // the time is checked, so it is tried at least once.
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (auto status = ReapChild(pid)) return status;
        if (std::chrono::steady_clock::now() > end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Starts the line with a pipe open as descriptor 9 of the program, and gives back what the
// program wrote there until it ended (the read ends when the last writer closes it).
std::string StartAndCollect(const std::string& line, StartOutcome& outcome,
                            std::vector<std::pair<std::string, std::string>> env = {}) {
    int p[2];
    if (pipe(p) != 0) return "<no pipe>";
    // Keeps whatever the test process had open as descriptor 9; -1 when there was nothing, and
    // then nothing is put back.
    const int saved = dup(9);
    dup2(p[1], 9);
    // Both write ends held here must be closed, this one and 9 after the start. With one left open
    // the read below would never see the end of the data.
    close(p[1]);
    outcome = Start(line, std::move(env));
    close(9);
    if (saved >= 0) {
        dup2(saved, 9);
        close(saved);
    }
    std::string out;
    char buf[256];
    // Read before reaping: a child that writes more than the pipe holds would otherwise block and
    // not end.
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(p[0]);
    // The exit status is dropped here, so callers can no longer ask ReapChild for it.
    if (outcome.started) ReapWithin(outcome.processId, std::chrono::seconds(30));
    return out;
}

// The word after the script becomes the shell's $0, so "$@" holds only the last two arguments.
// Printing a bar after each shows where one ends: "a b" stays whole and c\"d arrives as c"d.
TEST(StartProcess, StartsTheProgramWithItsArguments) {
    StartOutcome r;
    const std::string out =
        StartAndCollect("/bin/sh -c \"printf '%s|' \\\"$@\\\" >&9\" sh \"a b\" c\\\"d", r);
    ASSERT_TRUE(r.started) << r.errorCode;
    EXPECT_GT(r.processId, 0);
    EXPECT_EQ(out, "a b|c\"d|");
    EXPECT_FALSE(HasZombieChild());
}

// The inner sh prints its $1 without evaluating it. Had another shell read the line first, the
// touch would have created the file x.
TEST(StartProcess, NeverGoesThroughAShell) {
    ScratchFolder dir;
    StartOutcome r;
    // Shell syntax in an argument reaches the program as it is written.
    const std::string out = StartAndCollect(
        "/bin/sh -c \"printf %s \\\"$1\\\" >&9\" sh \"$(touch " + (dir / "x") + "); `id` | >\"", r);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(out, "$(touch " + (dir / "x") + "); `id` | >");
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(StartProcess, AddsAndReplacesEnvironmentVariables) {
    setenv("KELV_TEST_KEPT", "kept", 1);
    setenv("KELV_TEST_REPLACED", "old", 1);
    StartOutcome r;
    // The added value is the single byte C1, Windows-1251 for "Б"; the child must see it in UTF-8.
    // The last check makes sure that the replacement did not touch the environment of this
    // process.
    const std::string out = StartAndCollect(
        "/bin/sh -c \"printf '%s|%s|%s' \\\"$KELV_TEST_KEPT\\\" \\\"$KELV_TEST_REPLACED\\\" "
        "\\\"$KELV_TEST_ADDED\\\" >&9\"",
        r, {{"KELV_TEST_REPLACED", "new"}, {"KELV_TEST_ADDED", "\xC1"}});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(out, "kept|new|Б");
    EXPECT_STREQ(getenv("KELV_TEST_REPLACED"), "old");
}

TEST(StartProcess, FailsWithTheSystemsErrorNumber) {
    ScratchFolder dir;
    StartOutcome missing = Start("\"" + (dir / "no such program") + "\" x");
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.errorCode, ENOENT);
    EXPECT_EQ(missing.processId, 0);
    test::WriteBytes(dir / "plain.txt", "not a program");
    // The file exists but cannot be run, so only some error number is required, not a particular
    // one.
    StartOutcome notExecutable = Start(dir / "plain.txt");
    EXPECT_FALSE(notExecutable.started);
    EXPECT_NE(notExecutable.errorCode, 0);
    // A line of blanks splits into no arguments at all and is reported like a missing program.
    StartOutcome empty = Start("   ");
    EXPECT_FALSE(empty.started);
    EXPECT_EQ(empty.errorCode, ENOENT);
    StartOutcome notOnPath = Start("kelv-no-such-program-xyz");
    EXPECT_FALSE(notOnPath.started);
    EXPECT_EQ(notOnPath.errorCode, ENOENT);
    EXPECT_FALSE(HasZombieChild());
}

TEST(StartProcess, FindsAProgramOnThePath) {
    StartOutcome r = Start("true");
    EXPECT_TRUE(r.started) << r.errorCode;
    EXPECT_TRUE(ReapWithin(r.processId, std::chrono::seconds(30)));
    EXPECT_FALSE(HasZombieChild());
}

TEST(StartProcess, HandsRussianArgumentsOverAsUtf8) {
    StartOutcome r;
    // "\xC1\xF3\xF5" is "Бух" in Windows-1251.
    const std::string out =
        StartAndCollect("/bin/sh -c \"printf %s \\\"$1\\\" >&9\" sh \xC1\xF3\xF5", r);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(out, "Бух");
}

TEST(StartProcess, TheChildIsKeptInASessionAndGroupOfItsOwn) {
    StartOutcome r;
    const std::string out =
        StartAndCollect("/bin/sh -c \"echo $$ $PPID >&9; ps -o sid=,pgid= -p $$ >&9\"", r);
    ASSERT_TRUE(r.started);
    std::istringstream words(out);
    long self = 0, parent = 0, session = 0, group = 0;
    words >> self >> parent;
    // The program itself, no intermediate process: this test is its parent.
    EXPECT_EQ(self, r.processId);
    // A helper process between the two would show up here as another parent.
    EXPECT_EQ(parent, getpid());
    // The shell writes its first line without ps, so the two checks above hold even where ps is
    // missing; only the session and group go unchecked then.
    if (!(words >> session >> group)) GTEST_SKIP() << "no ps";
    EXPECT_EQ(session, self);
    EXPECT_EQ(group, self);
}

TEST(StartProcess, IgnoredSignalsAreDefaultAgainInTheChild) {
    // This program may ignore SIGTERM; the time limit must still stop a run with it.
    struct sigaction ignore {
    }, old{};
    // An ignored signal stays ignored across fork and exec, unlike a handler. Unless the start
    // resets it, sleep would outlast the SIGTERM.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ignore, &old);
    StartOutcome r = Start("sleep 30");
    // Put back at once, before any ASSERT can leave the test with SIGTERM still ignored.
    sigaction(SIGTERM, &old, nullptr);
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(SignalProcessGroup(r.processId, SIGTERM));
    auto status = ReapWithin(r.processId, std::chrono::seconds(30));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->signal, SIGTERM);
    // A death by signal is reported twice: by number in `signal` and in the shell's manner in
    // `code`, 128 + 15 = 143 for SIGTERM.
    EXPECT_EQ(status->code, 128 + SIGTERM);
}

TEST(ReapChild, NeverBlocksWhileTheChildRuns) {
    StartOutcome r = Start("sleep 30");
    ASSERT_TRUE(r.started);
    const auto before = std::chrono::steady_clock::now();
    // An empty result means still running. A call that waited for the sleep would come back with a
    // status and fail here.
    for (int i = 0; i < 100; ++i) ASSERT_FALSE(ReapChild(r.processId));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    // The status waits for the reaper: not lost when it comes late.
    SignalProcessGroup(r.processId, SIGKILL);
    // Gives the child time to die unreaped, so that its status has to be held for the late caller.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto status = ReapWithin(r.processId, std::chrono::seconds(30));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->signal, SIGKILL);
    EXPECT_EQ(status->code, 128 + SIGKILL);
    EXPECT_FALSE(HasZombieChild());
}

TEST(ReapChild, ReportsTheExitCode) {
    for (int code : {0, 1, 3, 255}) {
        StartOutcome r = Start("/bin/sh -c \"exit " + std::to_string(code) + "\"");
        ASSERT_TRUE(r.started);
        auto status = ReapWithin(r.processId, std::chrono::seconds(30));
        ASSERT_TRUE(status) << code;
        EXPECT_EQ(status->code, code);
        // An empty result would mean still running, so for a process already reaped ReapChild has
        // to return a value, with code -1.
        EXPECT_EQ(status->signal, 0);
        // Reaped: asked again, it is no child any more.
        EXPECT_EQ(ReapChild(r.processId)->code, -1);
    }
    EXPECT_FALSE(HasZombieChild());
}

TEST(SignalProcessGroup, StopsTheProgramAndItsChildren) {
    ScratchFolder dir;
    const std::string pids = dir / "pids";
    // A run that leaves a grandchild behind in its group, as a hung configurator may.
    StartOutcome r = Start("/bin/sh -c \"sleep 300 & echo $! > '" + pids + "'; wait\"");
    ASSERT_TRUE(r.started);
    // One limit of 30 seconds covers both polling loops, the one for the file and the one for the
    // grandchild's end.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (test::ReadBytes(pids).empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const pid_t grandchild = static_cast<pid_t>(std::stol(test::ReadBytes(pids)));
    // Signal 0 delivers nothing and only asks whether the group exists.
    EXPECT_TRUE(SignalProcessGroup(r.processId, 0));
    EXPECT_TRUE(SignalProcessGroup(r.processId, SIGKILL));
    ASSERT_TRUE(ReapWithin(r.processId, std::chrono::seconds(30)));
    // The grandchild went with the group (it is the system's child now: gone, or a zombie
    // until the system reaps it).
    while (!ProcessGone(grandchild) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ProcessGone(grandchild));
    kill(grandchild, SIGKILL);  // left behind only when the group signal failed
}

TEST(ReapLater, HandedOverChildrenAreReapedByTheTicks) {
    for (int i = 0; i < 20; ++i) {
        StartOutcome r = Start("true");
        ASSERT_TRUE(r.started);
        ReapLater(r.processId);
        // A failed start between the handovers must not add to the children left behind.
        ASSERT_FALSE(Start("/nonexistent/program").started);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each ReapLeftChildren call is one tick. The zombie check afterwards asks the system itself,
    // so a count that reached 0 without reaping would be noticed.
    while (LeftChildCount() > 0 && std::chrono::steady_clock::now() < end) {
        ReapLeftChildren();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(LeftChildCount(), 0u);
    EXPECT_FALSE(HasZombieChild());
}

TEST(StartProcess, AFolderIsNoProgram) {
    StartOutcome r = Start("/tmp");
    EXPECT_FALSE(r.started);
    // The path exists, so the error is a refused execution and not ENOENT.
    EXPECT_EQ(r.errorCode, EACCES);
}

}  // namespace
}  // namespace kelv
