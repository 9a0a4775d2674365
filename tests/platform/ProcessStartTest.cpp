#include "platform/ProcessStart.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "../support/ScratchFolder.h"

namespace kelv {
namespace {

using test::ReadBytes;
using test::ScratchFolder;

TEST(SplitCommandLine, FollowsTheWindowsQuotingRules) {
    using V = std::vector<std::string>;
    struct Case {
        const char* line;
        V args;
    };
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
    siginfo_t info{};
    if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    return info.si_pid != 0;
}

// Starts the line with a pipe open as descriptor 9 of the program, and gives back what the
// program wrote there until it ended (the read ends when the last writer closes it).
std::string StartAndCollect(const std::string& line, StartOutcome& outcome) {
    int p[2];
    if (pipe(p) != 0) return "<no pipe>";
    const int saved = dup(9);
    dup2(p[1], 9);
    close(p[1]);
    outcome = StartCommandLine(line);
    close(9);
    if (saved >= 0) {
        dup2(saved, 9);
        close(saved);
    }
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(p[0]);
    return out;
}

TEST(StartCommandLine, StartsTheProgramWithItsArguments) {
    StartOutcome r;
    const std::string out =
        StartAndCollect("/bin/sh -c \"printf '%s|' \\\"$@\\\" >&9\" sh \"a b\" c\\\"d", r);
    ASSERT_TRUE(r.started) << r.errorCode;
    EXPECT_EQ(out, "a b|c\"d|");
    EXPECT_FALSE(HasZombieChild());
}

TEST(StartCommandLine, FailsWithTheSystemsErrorNumber) {
    ScratchFolder dir;
    StartOutcome missing = StartCommandLine("\"" + (dir / "no such program") + "\" x");
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.errorCode, ENOENT);
    test::WriteBytes(dir / "plain.txt", "not a program");
    StartOutcome notExecutable = StartCommandLine(dir / "plain.txt");
    EXPECT_FALSE(notExecutable.started);
    EXPECT_NE(notExecutable.errorCode, 0);
    StartOutcome empty = StartCommandLine("   ");
    EXPECT_FALSE(empty.started);
    EXPECT_EQ(empty.errorCode, ENOENT);
    StartOutcome notOnPath = StartCommandLine("kelv-no-such-program-xyz");
    EXPECT_FALSE(notOnPath.started);
    EXPECT_EQ(notOnPath.errorCode, ENOENT);
    EXPECT_FALSE(HasZombieChild());
}

TEST(StartCommandLine, FindsAProgramOnThePath) {
    StartOutcome r = StartCommandLine("true");
    EXPECT_TRUE(r.started) << r.errorCode;
    EXPECT_FALSE(HasZombieChild());
}

}  // namespace
}  // namespace kelv

namespace kelv {
namespace {

TEST(StartCommandLine, HandsRussianArgumentsOverAsUtf8) {
    StartOutcome r;
    // "\xC1\xF3\xF5" is "Бух" in Windows-1251.
    const std::string out =
        StartAndCollect("/bin/sh -c \"printf %s \\\"$1\\\" >&9\" sh \xC1\xF3\xF5", r);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(out, "Бух");
}

TEST(StartCommandLine, TheProgramRunsInASessionOfItsOwn) {
    StartOutcome r;
    const std::string out = StartAndCollect("/bin/sh -c \"ps -o sid= -p $$ >&9; echo $$ >&9\"", r);
    ASSERT_TRUE(r.started);
    // ps may be missing; the session id then cannot be checked.
    const size_t nl = out.find('\n');
    if (nl == std::string::npos || out.find('\n', nl + 1) == std::string::npos)
        GTEST_SKIP() << "no ps";
    EXPECT_EQ(std::stol(out.substr(0, nl)), std::stol(out.substr(nl + 1))) << out;
}

TEST(StartCommandLine, ManyStartsLeaveNoZombie) {
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(StartCommandLine("true").started);
        ASSERT_FALSE(StartCommandLine("/nonexistent/program").started);
    }
    EXPECT_FALSE(HasZombieChild());
}

TEST(StartCommandLine, AFolderIsNoProgram) {
    StartOutcome r = StartCommandLine("/tmp");
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.errorCode, EACCES);
}

}  // namespace
}  // namespace kelv
