#include "ReadOnlyFile.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kelv::test {

ReadOnlyMountHere::ReadOnlyMountHere(const std::string& path) {
    home_ = open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (home_ < 0) {
        why_ = std::string("cannot open the mount namespace: ") + std::strerror(errno);
        return;
    }
    if (unshare(CLONE_NEWNS) != 0) {
        why_ = std::string("no mount namespace of our own: ") + std::strerror(errno);
        return;
    }
    moved_ = true;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why_ = std::string("cannot make the mounts private: ") + std::strerror(errno);
        return;
    }
    if (mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        why_ = std::string("cannot bind-mount ") + path + ": " + std::strerror(errno);
        return;
    }
    if (mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0 &&
        mount(nullptr, path.c_str(), nullptr,
              MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        why_ = std::string("cannot remount read-only: ") + std::strerror(errno);
        return;
    }
    // Proof that the mount refuses writes.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        const std::string probe = path + "/.kelv-readonly-probe";
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            unlink(probe.c_str());
            why_ = "the read-only mount still accepts new files";
        }
    } else {
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
            why_ = "the read-only file still opens for writing";
        }
    }
}

ReadOnlyMountHere::~ReadOnlyMountHere() {
    // Leaving the namespace drops the mount with it. A thread started meanwhile shares this
    // thread's file-system context, which the kernel will not move: take a copy of our own.
    if (moved_ && setns(home_, CLONE_NEWNS) != 0) {
        if (unshare(CLONE_FS) != 0 || setns(home_, CLONE_NEWNS) != 0) {
            ADD_FAILURE() << "cannot leave the read-only mount namespace: " << std::strerror(errno);
            std::abort();  // the rest of the tests would run in it
        }
    }
    if (home_ >= 0) close(home_);
}

}  // namespace kelv::test
