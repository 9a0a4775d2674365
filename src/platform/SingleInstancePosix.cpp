#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Cp1251.h"
#include "support/Files.h"

namespace kelv {
namespace {

void SetProblem(LockDetail* detail, const std::string& path, const std::string& problem) {
    if (!detail) return;
    detail->lockFile = path;
    detail->problem = problem;
}

// The holder of a flock lock on the file with `device` and `inode`, as the kernel lists it in
// /proc/locks; 0 when none is listed, -1 when the list cannot be read.
int64_t FlockHolderOf(dev_t device, ino_t inode) {
    std::ifstream locks("/proc/locks");
    if (!locks) return -1;
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, id;
        if (!(fields >> number >> kind) || kind != "FLOCK") continue;
        if (!(fields >> mode >> access >> pid >> id)) continue;
        unsigned major = 0, minor = 0;
        unsigned long long ino = 0;
        if (std::sscanf(id.c_str(), "%x:%x:%llu", &major, &minor, &ino) != 3) continue;
        if (major == ::major(device) && minor == ::minor(device) && ino == inode)
            return std::strtoll(pid.c_str(), nullptr, 10);
    }
    return 0;
}

// The process id the holder wrote into the lock file, else the one the kernel lists.
int64_t HolderOf(int fd) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n > 0) {
        char* end = nullptr;
        const long long pid = std::strtoll(text, &end, 10);
        if (pid > 0 && (*end == '\n' || *end == '\0')) return pid;
    }
    struct stat st;
    const int64_t listed = fstat(fd, &st) == 0 ? FlockHolderOf(st.st_dev, st.st_ino) : 0;
    return listed > 0 ? listed : 0;
}

// Takes the lock on the open `fd` (kept open for the life of the process on success) and writes
// this process's id into the file.
InstanceLock LockOpenFile(int fd, const std::string& path, LockDetail* detail) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            if (detail) {
                detail->lockFile = path;
                detail->holderPid = HolderOf(fd);
            }
            close(fd);
            return InstanceLock::AlreadyRunning;
        }
        close(fd);
        SetProblem(detail, path, std::string());
        return InstanceLock::Failed;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // A lock file opened for reading only (a folder that takes no file) keeps its old text.
    if (ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
    }
    return InstanceLock::Acquired;
}

// The name lock folder, opened and checked: this user's own, a real folder, private.
int OpenPrivateFolder(const std::string& folder, LockDetail* detail) {
    mkdir(folder.c_str(), 0700);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        SetProblem(detail, folder,
                   errno == ELOOP || errno == ENOTDIR
                       ? Ru("Папка блокировки не является папкой : ") + Utf8ToCp1251(folder)
                       : std::string());
        return -1;
    }
    struct stat st;
    std::string problem;
    if (fstat(dir, &st) != 0) {
        problem = "";
    } else if (st.st_uid != getuid()) {
        problem = Ru("Папка блокировки принадлежит другому пользователю : ") + Utf8ToCp1251(folder);
    } else if ((st.st_mode & 07777) != 0700 && fchmod(dir, 0700) != 0) {
        problem = Ru("Папка блокировки доступна другим пользователям : ") + Utf8ToCp1251(folder);
    } else {
        return dir;
    }
    close(dir);
    SetProblem(detail, folder, problem);
    return -1;
}

std::string LockFileName(std::string_view executableFileName) {
    std::string name = Cp1251ToUtf8(FileNamePart(executableFileName));
    if (name.empty() || name == "." || name == "..") name = "kelvadrun";
    return name + ".lock";
}

}  // namespace

std::string NameLockFolder() {
    return "/tmp/kelvadrun-" + std::to_string(getuid());
}

InstanceLock AcquireInstanceLockIn(const std::string& folder, std::string_view executableFileName,
                                   LockDetail* detail) {
    const int dir = OpenPrivateFolder(folder, detail);
    if (dir < 0) return InstanceLock::Failed;
    const std::string name = LockFileName(executableFileName);
    const int fd = openat(dir, name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    close(dir);
    const std::string path = folder + "/" + name;
    if (fd < 0) {
        SetProblem(detail, path, std::string());
        return InstanceLock::Failed;
    }
    return LockOpenFile(fd, path, detail);
}

InstanceLock AcquireInstanceLock(std::string_view executableFileName, LockDetail* detail) {
    return AcquireInstanceLockIn(NameLockFolder(), executableFileName, detail);
}

InstanceLock AcquireFolderLock(std::string_view programDir, LockDetail* detail) {
    const std::string path = Cp1251ToUtf8(std::string(programDir)) + kFolderLockFileName;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A folder that takes no file still locks with a lock file left there earlier.
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // Nothing to lock in a folder that takes no file: such a copy can write nothing, and
        // the name lock still guards it.
        if (errno == ENOENT || errno == EROFS || errno == EACCES || errno == EPERM)
            return InstanceLock::Acquired;
        SetProblem(detail, path, std::string());
        return InstanceLock::Failed;
    }
    return LockOpenFile(fd, path, detail);
}

bool ProgramFolderIsLocked(std::string_view programDir) {
    const std::string path = Cp1251ToUtf8(std::string(programDir)) + kFolderLockFileName;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int64_t listed = FlockHolderOf(st.st_dev, st.st_ino);
    if (listed >= 0) return listed > 0;
    // Without the kernel's list: a shared lock that can be had shows that nobody holds it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return locked;
}

}  // namespace kelv
