#pragma once
// The locks that keep one copy of the program running: one named after the executable's file
// name, per user, and one in the program folder. Both are flock locks held for the life of the
// process (the kernel drops them when it ends, also when it is killed); each lock file holds the
// process id of its holder.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelv {

// The lock file in the program folder.
inline constexpr const char* kFolderLockFileName = "Kelvadrun.lock";

enum class InstanceLock { Acquired, AlreadyRunning, Failed };

// What a lock that was not had tells about why.
struct LockDetail {
    std::string lockFile;   // UTF-8 path of the lock file (or folder) concerned
    int64_t holderPid = 0;  // the process that holds it (AlreadyRunning), 0 when not known
    std::string problem;    // Failed: why no lock could be made (Windows-1251), or empty
};

// The per-user folder of the name locks: /tmp/kelvadrun-<uid>, whatever the environment says.
std::string NameLockFolder();

// Takes the per-user lock named after `executableFileName` (its file name part only) in
// NameLockFolder(), which is made 0700 when missing. A folder that is not this user's own, or
// that others may enter and that cannot be made private again, is refused (Failed with a
// problem text).
InstanceLock AcquireInstanceLock(std::string_view executableFileName, LockDetail* detail = nullptr);

// The same in another folder (for tests of the folder checks).
InstanceLock AcquireInstanceLockIn(const std::string& folder, std::string_view executableFileName,
                                   LockDetail* detail = nullptr);

// Takes the lock on kFolderLockFileName in `programDir` (Windows-1251, ending in "/").
InstanceLock AcquireFolderLock(std::string_view programDir, LockDetail* detail = nullptr);

// True while a process holds the lock of `programDir` (for `kelvadrun --status`). Creates
// nothing and never takes the lock itself while the kernel's list of locks can be read.
bool ProgramFolderIsLocked(std::string_view programDir);

}  // namespace kelv
