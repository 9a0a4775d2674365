/*
 * Exercises two kinds of single-copy lock on a POSIX system: one keyed by a name and kept in a
 * per-user folder under /tmp, the other keyed by a program folder and kept as a file inside it.
 * Contention comes from LockHolder, which forks a child that takes a lock and keeps it while the
 * test process asks for the same one. A fixture points the name lock at a scratch folder to try
 * the checks on that folder's owner, type and mode. A lock taken by the test process itself stays
 * held after the call returns, so tests use names or folders of their own.
 */
#include "platform/SingleInstance.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Cp1251.h"
#include "testsupport/ReadOnlyMount.h"
#include "testsupport/TempFolder.h"

namespace kelv {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The lock folder is shared by the user's processes, so the process id keeps two test runs apart,
// and the tag keeps apart the tests of one run.
std::string UniqueName(const char* tag) {
    return std::string("kelv-test-") + tag + "-" + std::to_string(getpid());
}

// A file that cannot be opened reads as an empty string, so a missing lock file shows up as a
// failed comparison.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A child process that takes a lock with `take` and holds it until the object goes.
class LockHolder {
  public:
    // Returns only after the child has reported, so the lock's state is settled before the test
    // goes on. `take` runs in the child alone: whatever it changes in captured variables is not
    // seen by the parent.
    explicit LockHolder(const std::function<InstanceLock()>& take) {
        int ready[2];
        // Leaving here keeps pid_ at -1 and result_ at 0, so Holds() is false and End() does
        // nothing.
        if (pipe(ready) != 0 || pipe(release_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The child has to drop its own copy of the write end, or its read on release_ would
            // never meet the end of file that tells it to finish.
            close(release_[1]);
            close(ready[0]);
            const char result = take() == InstanceLock::Acquired ? 'A' : 'F';
            if (write(ready[1], &result, 1) != 1) _exit(2);
            char c;
            // Blocks for as long as the parent keeps its end open. End of file gives 0, which is
            // the normal way out; only a negative result is an error.
            if (read(release_[0], &c, 1) < 0) _exit(3);
            // _exit skips the exit handlers and static destructors copied from the test process,
            // which must not run a second time in the child.
            _exit(0);
        }
        close(release_[0]);
        // With the parent's copy closed, a child that dies before reporting gives end of file here
        // instead of a read that hangs. A failed fork takes the same path and ends with Holds()
        // false.
        close(ready[1]);
        if (read(ready[0], &result_, 1) != 1) result_ = 0;
        close(ready[0]);
    }
    ~LockHolder() { End(); }
    // Can be called early and again by the destructor: the reset of pid_ makes the second call do
    // nothing. Waiting for the child means that it is gone on return, so the next attempt at the
    // lock does not race with its exit.
    void End() {
        if (pid_ <= 0) return;
        // Closing is the whole signal; no byte is ever sent.
        close(release_[1]);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool Holds() const { return result_ == 'A'; }
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
    char result_ = 0;
};

TEST(AcquireInstanceLock, SecondHolderSeesAlreadyRunningAndWhoHoldsIt) {
    const std::string name = UniqueName("held");
    LockHolder holder([&] { return AcquireInstanceLock(name); });
    ASSERT_TRUE(holder.Holds());
    LockDetail detail;
    EXPECT_EQ(AcquireInstanceLock(name, &detail), InstanceLock::AlreadyRunning);
    EXPECT_EQ(detail.lockFile, NameLockFolder() + "/" + name + ".lock");
    EXPECT_EQ(detail.holderPid, holder.Pid());
    // The lock file holds the holder's process id in decimal and a newline: process 4321 leaves
    // "4321\n".
    EXPECT_EQ(FileText(detail.lockFile), std::to_string(holder.Pid()) + "\n");
    EXPECT_EQ(AcquireInstanceLock(UniqueName("other")), InstanceLock::Acquired);
    // Once the holder ends, the lock is free again.
    holder.End();
    EXPECT_EQ(AcquireInstanceLock(name), InstanceLock::Acquired);
    // The new holder's id replaces the old text completely.
    EXPECT_EQ(FileText(detail.lockFile), std::to_string(getpid()) + "\n");
    // The lock is not re-entrant: the process that holds it is refused as well.
    EXPECT_EQ(AcquireInstanceLock(name), InstanceLock::AlreadyRunning);
}

TEST(AcquireInstanceLock, LivesInOneFixedPrivateFolderWhateverTheEnvironment) {
    EXPECT_EQ(NameLockFolder(), "/tmp/kelvadrun-" + std::to_string(getuid()));
    test::TempFolder first("kelv-xdg-a"), second("kelv-xdg-b");
    const std::string name = UniqueName("xdg");
    // Set before the fork, so the child takes its lock with the first folder in its environment
    // while the parent later asks with the second, then with none.
    setenv("XDG_RUNTIME_DIR", first.path().c_str(), 1);
    LockHolder holder([&] { return AcquireInstanceLock(name); });
    setenv("XDG_RUNTIME_DIR", second.path().c_str(), 1);
    const InstanceLock again = AcquireInstanceLock(name);
    unsetenv("XDG_RUNTIME_DIR");
    const InstanceLock without = AcquireInstanceLock(name);
    // Checked only after the variable is unset: a failed ASSERT leaves the test at once and would
    // leave the variable pointing at a scratch folder.
    ASSERT_TRUE(holder.Holds());
    EXPECT_EQ(again, InstanceLock::AlreadyRunning);
    EXPECT_EQ(without, InstanceLock::AlreadyRunning);
    EXPECT_TRUE(fs::is_empty(first.path()));
    struct stat st;
    // lstat does not follow a link, so a link to a folder would fail the S_ISDIR check below.
    ASSERT_EQ(lstat(NameLockFolder().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask takes in the setuid, setgid and sticky bits too, so the mode has to be exactly
    // 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
}

TEST(AcquireInstanceLock, ANameCannotLeadOutOfTheFolder) {
    // Only the file name part counts: both name the same lock.
    const std::string name = UniqueName("path");
    EXPECT_EQ(AcquireInstanceLock("/usr/bin/" + name), InstanceLock::Acquired);
    EXPECT_EQ(AcquireInstanceLock("../../" + name), InstanceLock::AlreadyRunning);
}

// Gives the name lock a folder inside a scratch parent, so its owner, type and mode can be spoiled
// without touching the real one. The folder is not created here; each test puts in its place what
// it needs.
class NameLockFolderCheck : public ::testing::Test {
  protected:
    test::TempFolder parent{"kelv-lockdir"};
    std::string folder = parent / "kelvadrun-1000";
    LockDetail detail;
    InstanceLock Take() { return AcquireInstanceLockIn(folder, "kelvadrun", &detail); }
    // Gives 0 when nothing is there, and describes a link itself, not its target.
    mode_t Mode() {
        struct stat st;
        return lstat(folder.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

TEST_F(NameLockFolderCheck, AMissingFolderIsMadePrivate) {
    EXPECT_EQ(Take(), InstanceLock::Acquired);
    EXPECT_EQ(Mode(), 0700u);
    EXPECT_TRUE(fs::exists(folder + "/kelvadrun.lock"));
}

TEST_F(NameLockFolderCheck, AnOpenFolderOfOursIsMadePrivateAgain) {
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    // mkdir's mode is cut by the umask (0777 under 022 becomes 0755), so chmod sets the wanted
    // bits outright.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    EXPECT_EQ(Take(), InstanceLock::Acquired);
    EXPECT_EQ(Mode(), 0700u);
}

TEST_F(NameLockFolderCheck, AFolderOfAnotherUserIsRefused) {
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    if (chown(folder.c_str(), getuid() + 1, getgid()) != 0)
        GTEST_SKIP() << "only root can give a folder away";
    EXPECT_EQ(Take(), InstanceLock::Failed);
    // The problem text is in Windows-1251 and is converted to compare with the UTF-8 literal; it
    // ends with the folder at fault.
    EXPECT_EQ(Cp1251ToUtf8(detail.problem),
              "Папка блокировки принадлежит другому пользователю : " + folder);
    EXPECT_FALSE(fs::exists(folder + "/kelvadrun.lock"));
}

TEST_F(NameLockFolderCheck, ALinkInPlaceOfTheFolderIsRefused) {
    const std::string elsewhere = parent / "elsewhere";
    fs::create_directory(elsewhere);
    // The target is ours and private, so the link itself is the only thing left to refuse.
    chmod(elsewhere.c_str(), 0700);
    fs::create_directory_symlink(elsewhere, folder);
    EXPECT_EQ(Take(), InstanceLock::Failed);
    EXPECT_EQ(Cp1251ToUtf8(detail.problem), "Папка блокировки не является папкой : " + folder);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(NameLockFolderCheck, AnOpenFolderThatCannotBeMadePrivateIsRefused) {
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    int code = -1;
    std::string why;
    // On a read-only mount the mode cannot be changed.
    const bool ran = test::RunInReadOnlyFolder(
        folder,
        [&] {
            // The return value tells which step went wrong: 1 for a lock that was not refused, 2
            // for a different problem text.
            if (Take() != InstanceLock::Failed) return 1;
            return Cp1251ToUtf8(detail.problem) ==
                           "Папка блокировки доступна другим пользователям : " + folder
                       ? 0
                       : 2;
        },
        code, &why);
    if (!ran) GTEST_SKIP() << why;
    EXPECT_EQ(code, 0);
}

TEST(AcquireFolderLock, OneHolderPerFolderWhateverItsName) {
    test::TempFolder folder("kelv-folderlock"), other("kelv-folderlock-2");
    const std::string dir = folder.cp1251();
    EXPECT_FALSE(ProgramFolderIsLocked(dir));
    EXPECT_FALSE(fs::exists(folder / kFolderLockFileName));  // asking makes no file
    LockHolder holder([&] { return AcquireFolderLock(dir); });
    ASSERT_TRUE(holder.Holds());
    EXPECT_TRUE(ProgramFolderIsLocked(dir));
    LockDetail detail;
    EXPECT_EQ(AcquireFolderLock(dir, &detail), InstanceLock::AlreadyRunning);
    EXPECT_EQ(detail.lockFile, folder / kFolderLockFileName);
    EXPECT_EQ(detail.holderPid, holder.Pid());
    EXPECT_FALSE(ProgramFolderIsLocked(other.cp1251()));
    EXPECT_EQ(AcquireFolderLock(other.cp1251()), InstanceLock::Acquired);
    holder.End();
    EXPECT_FALSE(ProgramFolderIsLocked(dir));
    EXPECT_EQ(AcquireFolderLock(dir), InstanceLock::Acquired);
}

TEST(AcquireFolderLock, AFolderThatTakesNoFileStillLocksWithItsOldLockFile) {
    test::TempFolder folder("kelv-folderlock-ro");
    const std::string dir = folder.cp1251();
    fs::create_directory(folder / "empty");
    // This process keeps the lock from here on, so AlreadyRunning below shows that the existing
    // file still serves for locking when the folder cannot be written.
    ASSERT_EQ(AcquireFolderLock(dir), InstanceLock::Acquired);  // leaves the lock file
    int code = -1;
    std::string why;
    const bool ran = test::RunInReadOnlyFolder(
        folder.path(),
        [&] {
            if (AcquireFolderLock(dir) != InstanceLock::AlreadyRunning) return 1;
            // A read-only folder without a lock file cannot be locked; the copy runs.
            return AcquireFolderLock(dir + "empty/") == InstanceLock::Acquired ? 0 : 2;
        },
        code, &why);
    if (!ran) GTEST_SKIP() << why;
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace kelv
