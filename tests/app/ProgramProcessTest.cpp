// The built program as a user starts it: headless, in a folder of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "ChildProcess.h"
#include "support/Cp1251.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char* const kStartBanner = "ЗАПУСК ПРОГРАММЫ  Kelvadrun  : ";
const char* const kExitBanner = "ВЫХОД ИЗ ПРОГРАММЫ  Kelvadrun  : ";

// How long a start-up may take on a loaded machine.
constexpr auto kStartLimit = std::chrono::seconds(120);

// Polls the child's standard output for `needle` while it runs; false after kStartLimit.
bool WaitForOutput(ChildProcess& child, const std::string& needle) {
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (child.out().find(needle) == std::string::npos) {
        if (!child.running() || std::chrono::steady_clock::now() > deadline) return false;
        usleep(10000);
    }
    return true;
}

// The protocol file of the program folder (there is one per day; the test runs on one).
std::string ProtocolFileText(const TempFolder& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 8 && name[0] == '~' && name.ends_with("_log.txt"))
            return ReadFile(entry.path().string());
    }
    return {};
}

// Polls the protocol file of `folder` for the start banner while `program` runs: the deferred
// start-up has run. False when the program ended or kStartLimit passed first.
bool WaitForStartBanner(const TempFolder& folder, ChildProcess& program) {
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (ProtocolFileText(folder).find(Ru(kStartBanner)) == std::string::npos) {
        if (!program.running() || std::chrono::steady_clock::now() > deadline) return false;
        usleep(10000);
    }
    return true;
}

TEST(ProgramProcess, SecondCopyIsRefusedAlsoFromAnotherFolderAndAnotherNameRuns) {
    TempFolder a("kelv-first"), b("kelv-second");
    const std::string name = UniqueName("kelvadrun");
    ChildProcess first(CopyProgram(a, name), {"--headless"}, {}, a.path());
    ASSERT_TRUE(WaitForOutput(first, kStartBanner)) << first.err();

    const std::string refusal = "Одна копия приложения : \"" + name + "\" - уже работает";
    {
        ChildProcess same(a / name, {"--headless"}, {}, b.path());
        EXPECT_EQ(same.wait(), 1);
        // Standard error holds the message and the line that names the running copy.
        EXPECT_EQ(same.err(),
                  refusal + "\nkelvadrun: the running copy holds the lock file /tmp/kelvadrun-" +
                      std::to_string(getuid()) + "/" + name + ".lock (process " +
                      std::to_string(first.pid()) + ")\n");
    }
    {
        ChildProcess other(CopyProgram(b, name), {"--headless"}, {}, b.path());
        EXPECT_NE(other.wait(), 0);
        EXPECT_THAT(other.err(), HasSubstr(refusal));
        // Refused before any window: nothing made in its folder.
        EXPECT_FALSE(Exists(b / "Kelvadrun.ini"));
        EXPECT_FALSE(Exists(b / "TASK"));
    }
    {
        ChildProcess renamed(CopyProgram(b, name + "-2"), {"--headless"},
                             {"KELV_EXIT_AFTER_STARTUP=1"}, b.path());
        EXPECT_EQ(renamed.wait(), 0) << renamed.err();
        EXPECT_THAT(renamed.out(), HasSubstr(kStartBanner));
        EXPECT_THAT(renamed.out(), HasSubstr(kExitBanner));
        EXPECT_TRUE(Exists(b / "TASK"));
    }
    EXPECT_TRUE(first.running());
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0) << first.err();
}

TEST(ProgramProcess, NoEnvironmentLetsTwoCopiesRunOnOneFolder) {
    TempFolder folder("kelv-onefolder"), runtimeA("kelv-xdg-a"), runtimeB("kelv-xdg-b");
    const std::string name = UniqueName("kelvadrun-one");
    ChildProcess first(CopyProgram(folder, name), {"--headless"},
                       {"XDG_RUNTIME_DIR=" + runtimeA.path()}, runtimeA.path());
    ASSERT_TRUE(WaitForOutput(first, kStartBanner)) << first.err();
    const std::string lockFile = folder / "Kelvadrun.lock";
    EXPECT_EQ(ReadFile(lockFile), std::to_string(first.pid()) + "\n");

    // Another name, another runtime folder or none, a login or cron: refused all the same.
    const std::vector<std::vector<std::string>> environments = {
        {"XDG_RUNTIME_DIR=" + runtimeB.path()}, {"XDG_RUNTIME_DIR"}, {"HOME=/nonexistent"}};
    for (size_t i = 0; i < environments.size(); ++i) {
        const std::string secondName = name + "-" + std::to_string(i);
        ChildProcess second(CopyProgram(folder, secondName), {"--headless"}, environments[i],
                            runtimeB.path());
        EXPECT_EQ(second.wait(), 1) << environments[i][0];
        EXPECT_EQ(second.err(), "Одна копия приложения : \"" + secondName +
                                    "\" - уже работает\n"
                                    "kelvadrun: the running copy holds the lock file " +
                                    lockFile + " (process " + std::to_string(first.pid()) + ")\n")
            << environments[i][0];
        EXPECT_EQ(second.out(), "");
    }
    EXPECT_TRUE(first.running());
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0) << first.err();
    // The lock went with the first copy: the next one runs.
    ChildProcess next(folder / (name + "-0"), {"--headless"}, {"KELV_EXIT_AFTER_STARTUP=1"},
                      runtimeB.path());
    EXPECT_EQ(next.wait(), 0) << next.err();
}

TEST(ProgramProcess, HeadlessRunsOnWhenNobodyReadsItsOutput) {
    TempFolder folder("kelv-pipe");
    ChildProcess program(CopyProgram(folder, UniqueName("kelvadrun-pipe")), {"--headless"}, {},
                         folder.path(), /*closedStdout=*/true);
    // The start banner has been written to the protocol, and so to standard output.
    ASSERT_TRUE(WaitForStartBanner(folder, program)) << program.err();
    ASSERT_TRUE(program.running()) << program.err();
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(), 0) << program.err();
    EXPECT_THAT(ProtocolFileText(folder), HasSubstr(Ru(kExitBanner)));
}

TEST(ProgramProcess, KilledProgramKeepsTheSettingsOfItsLastClose) {
    TempFolder folder("kelv-kill");
    const std::string program = CopyProgram(folder, UniqueName("kelvadrun-kill"));
    {
        ChildProcess once(program, {"--headless"}, {"KELV_EXIT_AFTER_STARTUP=1"}, folder.path());
        ASSERT_EQ(once.wait(), 0) << once.err();
    }
    ChildProcess killed(program, {"--headless"}, {}, folder.path());
    ASSERT_TRUE(WaitForOutput(killed, kStartBanner)) << killed.err();
    killed.signal(SIGKILL);
    EXPECT_EQ(killed.wait(), 128 + SIGKILL);
    const std::string ini = ReadFile(folder / "Kelvadrun.ini");
    EXPECT_THAT(ini, HasSubstr("LastQuit=\r\n"));
    EXPECT_THAT(ini, HasSubstr("ExecTasksWithStart=0\r\n"));
    // The lock went with the killed process: the next start runs.
    ChildProcess next(program, {"--headless"}, {"KELV_EXIT_AFTER_STARTUP=1"}, folder.path());
    EXPECT_EQ(next.wait(), 0) << next.err();
}

TEST(ProgramProcess, WithoutDesktopSaysSoAndEnds) {
    TempFolder folder("kelv-nodesk");
    ChildProcess program(CopyProgram(folder, UniqueName("kelvadrun-nodesk")), {},
                         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, folder.path());
    EXPECT_EQ(program.wait(), 1);
    EXPECT_THAT(program.err(), HasSubstr("--headless"));
    EXPECT_FALSE(Exists(folder / "Kelvadrun.ini"));
}

TEST(ProgramProcess, FolderNameOutsideWindows1251IsRefused) {
    TempFolder folder("kelv-日本");
    ChildProcess program(CopyProgram(folder, UniqueName("kelvadrun-cp")), {"--headless"}, {},
                         folder.path());
    EXPECT_EQ(program.wait(), 1);
    EXPECT_THAT(program.err(), HasSubstr("Windows-1251"));
    EXPECT_FALSE(Exists(folder / "Kelvadrun.ini"));
}

TEST(ProgramProcess, CyrillicFolderNameIsFine) {
    TempFolder folder("kelv-Программа");
    ChildProcess program(CopyProgram(folder, UniqueName("kelvadrun-ru")), {"--headless"},
                         {"KELV_EXIT_AFTER_STARTUP=1"}, folder.path());
    EXPECT_EQ(program.wait(), 0) << program.err();
    EXPECT_THAT(ReadFile(folder / "Kelvadrun.ini"), HasSubstr("Dir=" + Ru(folder.path())));
}

struct SignalCase {
    int signal;
    bool headless;
};

class ProgramSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ProgramSignal, ClosesTheWindowInOrderWithStatusZero) {
    const SignalCase c = GetParam();
    TempFolder folder("kelv-signal");
    // Without --headless the desktop mode runs, here on the offscreen platform.
    ChildProcess program(
        CopyProgram(folder, UniqueName("kelvadrun-sig")),
        c.headless ? std::vector<std::string>{"--headless"} : std::vector<std::string>{},
        {"QT_QPA_PLATFORM=offscreen"}, folder.path());
    // The start banner in the protocol file: the deferred start-up has run.
    ASSERT_TRUE(WaitForStartBanner(folder, program)) << program.err();
    ASSERT_TRUE(program.running()) << program.err();

    program.signal(c.signal);
    EXPECT_EQ(program.wait(), 0) << program.err();
    if (c.headless)
        EXPECT_THAT(program.out(), HasSubstr(kExitBanner));
    else
        EXPECT_EQ(program.out(), "");
    const std::string ini = ReadFile(folder / "Kelvadrun.ini");
    EXPECT_THAT(ini, HasSubstr("ModeExecThis=1"));
    EXPECT_THAT(ini, Not(HasSubstr("LastQuit=\r\n")));
    // The file is Windows-1251 with CR LF.
    const std::string protocol = ProtocolFileText(folder);
    EXPECT_THAT(protocol, HasSubstr(Ru(kStartBanner)));
    EXPECT_THAT(protocol, HasSubstr(Ru(kExitBanner)));
    EXPECT_THAT(protocol, testing::EndsWith("\r\n" + std::string(63, '*') + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(BothModes, ProgramSignal,
                         ::testing::Values(SignalCase{SIGTERM, true}, SignalCase{SIGINT, true},
                                           SignalCase{SIGTERM, false}, SignalCase{SIGINT, false}),
                         [](const auto& info) {
                             return std::string(info.param.signal == SIGTERM ? "SIGTERM"
                                                                             : "SIGINT") +
                                    (info.param.headless ? "_headless" : "_desktop");
                         });

}  // namespace
}  // namespace kelv::test
