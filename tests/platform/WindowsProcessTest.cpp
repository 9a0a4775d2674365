// The Windows twins of the process start and of the single-instance locks (run under wine).

#ifdef _WIN32

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/ChildProcess.h"
#include "platform/ProcessStart.h"
#include "platform/SingleInstance.h"
#include "support/Cp1251.h"
#include "support/WindowsApi.h"
#include "testsupport/TempFolder.h"

namespace kelv {
namespace {

// The child's exit status, polled with a generous bound.
std::optional<ExitStatus> WaitForEnd(int64_t processId) {
    // A steady clock keeps the bound at 60 seconds even if the system time is changed meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        // An empty result means that the child is still running, so the loop sleeps briefly and
        // asks again.
        if (auto status = ReapChild(processId)) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Reached only when the time is up; callers check has_value() before reading the code.
    return std::nullopt;
}

TEST(WindowsStartProcess, StartsAProgramAndReadsItsExitCode) {
    const StartOutcome outcome = StartProcess({{"cmd.exe", "/c", "exit", "3"}, {}});
    ASSERT_TRUE(outcome.started) << outcome.errorCode;
    EXPECT_GT(outcome.processId, 0);
    const auto status = WaitForEnd(outcome.processId);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 3);
    // Reaped: no longer a child of this program.
    EXPECT_EQ(ReapChild(outcome.processId)->code, -1);
}

TEST(WindowsStartProcess, HandsTheEnvironmentOn) {
    // The child's cmd.exe expands the variable from its own environment, so 7 can come back only
    // if the pair was handed on.
    const StartOutcome outcome =
        StartProcess({{"cmd.exe", "/c", "exit", "%KELV_EXIT_CODE%"}, {{"KELV_EXIT_CODE", "7"}}});
    ASSERT_TRUE(outcome.started) << outcome.errorCode;
    const auto status = WaitForEnd(outcome.processId);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 7);
}

TEST(WindowsStartProcess, AMissingProgramIsNotStarted) {
    const StartOutcome outcome =
        StartProcess({{Ru("C:\\нет такой папки\\1cv7s.exe"), "CONFIG"}, {}});
    EXPECT_FALSE(outcome.started);
    // Both the folder and the file are missing, and either error code may report that.
    EXPECT_TRUE(outcome.errorCode == ERROR_FILE_NOT_FOUND ||
                outcome.errorCode == ERROR_PATH_NOT_FOUND)
        << outcome.errorCode;
    // An empty command line is reported as not started.
    EXPECT_FALSE(StartProcess({{}, {}}).started);
}

TEST(WindowsSingleInstance, OneCopyPerFolderAndPerName) {
    test::TempFolder folder;
    test::TempFolder other;
    const std::string dir = folder.cp1251();
    EXPECT_FALSE(ProgramFolderIsLocked(dir));
    ASSERT_EQ(AcquireFolderLock(dir), InstanceLock::Acquired);
    EXPECT_TRUE(ProgramFolderIsLocked(dir));
    EXPECT_FALSE(ProgramFolderIsLocked(other.cp1251()));
    LockDetail detail;
    EXPECT_EQ(AcquireFolderLock(dir, &detail), InstanceLock::AlreadyRunning);
    // The holder is this very process: a second request is refused even from the process that has
    // the lock, and its own id is reported.
    EXPECT_EQ(detail.holderPid, static_cast<int64_t>(GetCurrentProcessId()));

    // The process id keeps the name apart from that of another test run at the same time.
    const std::string name = "kelv-test-" + std::to_string(GetCurrentProcessId()) + ".exe";
    ASSERT_EQ(AcquireInstanceLock(name), InstanceLock::Acquired);
    EXPECT_EQ(AcquireInstanceLock(name), InstanceLock::AlreadyRunning);
    EXPECT_EQ(AcquireInstanceLock("other-" + name), InstanceLock::Acquired);
}

}  // namespace
}  // namespace kelv

#endif  // _WIN32
