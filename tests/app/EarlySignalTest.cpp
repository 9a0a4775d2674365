// SIGTERM and SIGINT from the program's first instruction on: an orderly end with status 0.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ChildProcess.h"
#include "support/Cp1251.h"
#include "testsupport/TempFolder.h"

extern char** environ;

namespace kelv::test {
namespace {

namespace fs = std::filesystem;

// Starts `program --headless` with SIGTERM and SIGINT blocked across the exec, output into
// `outputFolder`. No program can catch a signal while the kernel and the loader are still
// bringing it in, before any code of its own runs; a blocked signal waits instead, and reaches
// the program at the first moment it can act on it: when it unblocks the signal itself.
pid_t StartWithSignalsHeld(const std::string& program, const std::string& outputFolder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (outputFolder + "out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (outputFolder + "err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGINT);
    posix_spawnattr_setsigmask(&attributes, &held);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    std::string name = program;
    std::string headless = "--headless";
    char* argv[] = {name.data(), headless.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return rc == 0 ? pid : -1;
}

// The exit status, 128 + the signal, or -1 when it did not end within the bound (then killed).
int WaitForEnd(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The process catches SIGTERM and its main thread sleeps in poll: it waits in an event loop.
bool WaitsInAnEventLoopCatchingSigterm(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid) + "/";
    std::ifstream status(proc + "status");
    std::string line;
    bool catches = false;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0)
            catches = (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    std::ifstream wchan(proc + "wchan");
    std::string where;
    std::getline(wchan, where);
    return catches && where.find("poll") != std::string::npos;
}

TEST(EarlySignal, RightAfterTheExecEndsWithStatusZeroAndTouchesNoFile) {
    TempFolder folder("kelv-early"), output("kelv-early-out");
    const std::string name = UniqueName("kelvadrun-early");
    const std::string program = CopyProgram(folder, name);
    for (int round = 0; round < 40; ++round) {
        const pid_t pid = StartWithSignalsHeld(program, output.path());
        ASSERT_GT(pid, 0);
        kill(pid, round % 2 == 0 ? SIGTERM : SIGINT);
        ASSERT_EQ(WaitForEnd(pid), 0) << "round " << round << ": " << ReadFile(output / "err");
        EXPECT_THAT(Entries(folder.path()), ::testing::ElementsAre(name)) << "round " << round;
        EXPECT_EQ(ReadFile(output / "out"), "") << "round " << round;
        EXPECT_EQ(ReadFile(output / "err"), "") << "round " << round;
        if (HasFailure()) break;
    }
}

TEST(EarlySignal, DuringTheStartUpEndsInOrder) {
    // From the name lock on: before, while or after the window is made.
    TempFolder folder("kelv-early-start");
    const std::string name = UniqueName("kelvadrun-start");
    const std::string program = CopyProgram(folder, name);
    const std::string lockFile =
        "/tmp/kelvadrun-" + std::to_string(getuid()) + "/" + name + ".lock";
    for (int round = 0; round < 10; ++round) {
        ChildProcess child(program, {"--headless"}, {}, folder.path());
        ASSERT_TRUE(WaitForFileContaining(lockFile, std::to_string(child.pid()) + "\n"));
        // A little later each round (a delay, not a wait), so that the signal meets each step of
        // the start-up.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 4));
        child.signal(SIGTERM);
        ASSERT_EQ(child.wait(), 0) << "round " << round << ": " << child.err();
        // Either nothing was made yet, or the protocol ends with the exit banner.
        const std::string out = child.out();
        if (!out.empty()) {
            EXPECT_THAT(out, ::testing::HasSubstr("ВЫХОД ИЗ ПРОГРАММЫ  Kelvadrun  : "))
                << "round " << round;
        }
    }
}

TEST(EarlySignal, EndsTheMessageOfARefusedSecondCopy) {
    // On a desktop a second copy says why it does not start and waits for the user; a signal
    // (a logout, a service stop) must end it all the same.
    TempFolder folder("kelv-early-refused");
    const std::string name = UniqueName("kelvadrun-refused");
    const std::string program = CopyProgram(folder, name);
    const std::string lockFile =
        "/tmp/kelvadrun-" + std::to_string(getuid()) + "/" + name + ".lock";
    ChildProcess first(program, {"--headless"}, {}, folder.path());
    ASSERT_TRUE(WaitForFileContaining(lockFile, std::to_string(first.pid()) + "\n"));

    ChildProcess second(program, {}, {"QT_QPA_PLATFORM=offscreen"}, folder.path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (second.running() && !WaitsInAnEventLoopCatchingSigterm(second.pid()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(second.running()) << second.err();
    second.signal(SIGTERM);
    EXPECT_EQ(second.wait(std::chrono::seconds(20)), 1) << second.err();

    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0) << first.err();
}

}  // namespace
}  // namespace kelv::test
