#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "support/Cp1251.h"
#include "support/Files.h"

namespace kelv {
namespace {

// The user's runtime folder $XDG_RUNTIME_DIR, else (or when no file can be made there) a
// folder of this user's own under /tmp.
std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && *runtime == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
        return runtime;
    }
    return std::string();
}

std::string PrivateTmpFolder() {
    const std::string folder = "/tmp/kelvadrun-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    // A folder that another user made (or a link put in its place) is not trusted.
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        return std::string();
    }
    return folder;
}

}  // namespace

InstanceLock AcquireInstanceLock(std::string_view executableFileName) {
    std::string name = Cp1251ToUtf8(FileNamePart(executableFileName));
    if (name.empty() || name == "." || name == "..") name = "kelvadrun";

    int fd = -1;
    for (const std::string& folder : {RuntimeFolder(), PrivateTmpFolder()}) {
        if (folder.empty()) continue;
        const std::string lockPath = folder + "/" + name + ".lock";
        fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) break;
    }
    if (fd < 0) return InstanceLock::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? InstanceLock::AlreadyRunning : InstanceLock::Failed;
    }
    // The descriptor stays open for the life of the process; the kernel drops the lock when
    // the process ends, however it ends.
    return InstanceLock::Acquired;
}

}  // namespace kelv
