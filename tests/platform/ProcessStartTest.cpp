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

TEST(StartCommandLine, StartsTheProgramWithItsArguments) {
    ScratchFolder dir;
    const std::string out = dir / "out.txt";
    const std::string done = dir / "done";
    // The started program writes its arguments, then marks it has finished.
    const std::string line = "/bin/sh -c \"printf '%s|' \\\"$@\\\" > " + out + "; touch " + done +
                             "\" sh \"a b\" c\\\"d";
    StartOutcome r = StartCommandLine(line);
    ASSERT_TRUE(r.started) << r.errorCode;
    for (int i = 0; i < 500 && !std::filesystem::exists(done); ++i) usleep(10000);
    EXPECT_EQ(ReadBytes(out), "a b|c\"d|");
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
    test::ScratchFolder dir;
    const std::string out = dir / "out.txt";
    const std::string done = dir / "done";
    // "\xC1\xF3\xF5" is "Бух" in Windows-1251.
    const std::string line =
        "/bin/sh -c \"printf %s \\\"$1\\\" > " + out + "; touch " + done + "\" sh \xC1\xF3\xF5";
    ASSERT_TRUE(StartCommandLine(line).started);
    for (int i = 0; i < 500 && !std::filesystem::exists(done); ++i) usleep(10000);
    EXPECT_EQ(test::ReadBytes(out), "Бух");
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
