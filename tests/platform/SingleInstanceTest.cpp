#include "platform/SingleInstance.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace kelv {
namespace {

std::string UniqueName(const char* tag) {
    return std::string("kelv-test-") + tag + "-" + std::to_string(getpid());
}

TEST(AcquireInstanceLock, SecondHolderSeesAlreadyRunning) {
    const std::string name = UniqueName("held");
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(release[1]);
        close(ready[0]);
        char result = AcquireInstanceLock(name) == InstanceLock::Acquired ? 'A' : 'F';
        if (write(ready[1], &result, 1) != 1) _exit(2);
        char c;
        if (read(release[0], &c, 1) < 0) _exit(3);
        _exit(0);
    }
    close(release[0]);
    close(ready[1]);
    char result = 0;
    ASSERT_EQ(read(ready[0], &result, 1), 1);
    EXPECT_EQ(result, 'A');
    EXPECT_EQ(AcquireInstanceLock(name), InstanceLock::AlreadyRunning);
    EXPECT_EQ(AcquireInstanceLock(UniqueName("other")), InstanceLock::Acquired);
    // Once the holder ends, the lock is free again.
    close(release[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(AcquireInstanceLock(name), InstanceLock::Acquired);
    EXPECT_EQ(AcquireInstanceLock(name), InstanceLock::AlreadyRunning);
}

TEST(AcquireInstanceLock, FallsBackWhenTheRuntimeFolderTakesNoFile) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", "/proc", 1);  // no file can be made there, not even by root
    const InstanceLock first = AcquireInstanceLock(UniqueName("fallback"));
    const InstanceLock second = AcquireInstanceLock(UniqueName("fallback"));
    if (old) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_EQ(first, InstanceLock::Acquired);
    EXPECT_EQ(second, InstanceLock::AlreadyRunning);
}

TEST(AcquireInstanceLock, ANameCannotLeadOutOfTheFolder) {
    // Only the file name part counts: both name the same lock.
    const std::string name = UniqueName("path");
    EXPECT_EQ(AcquireInstanceLock("/usr/bin/" + name), InstanceLock::Acquired);
    EXPECT_EQ(AcquireInstanceLock("../../" + name), InstanceLock::AlreadyRunning);
}

}  // namespace
}  // namespace kelv
