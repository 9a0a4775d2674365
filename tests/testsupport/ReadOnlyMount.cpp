/*
 * Forks a child that moves into its own mount namespace, turns the folder read-only there and then
 * runs the caller's body. A close-on-exec pipe carries one verdict from child to parent, "+" or
 * "-" with a reason, and the exit status carries the body's result. The parent reads the pipe to
 * its end before it waits for the child, and it trusts the exit status only after a "+".
 */
#include "ReadOnlyMount.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kelv::test {
namespace {

// The file must already exist, as there is no O_CREAT. The text goes out in a single write because
// the kernel takes a uid_map or gid_map in one write only.
bool WriteText(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// In the child: a private mount namespace, then the folder bound onto itself read-only.
// Returns the empty text on success, else what went wrong.
std::string MakeReadOnly(const std::string& folder) {
    // Read before unshare: inside a new user namespace with no mapping yet, getuid and getgid give
    // the overflow ids instead.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
        // Saved now, since the second unshare overwrites errno and the message reports both.
        const int first = errno;
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return std::string("no mount namespace: unshare(CLONE_NEWNS): ") +
                   std::strerror(first) +
                   "; unshare(CLONE_NEWUSER|CLONE_NEWNS): " + std::strerror(errno);
        }
        // An unprivileged process may write gid_map only after setgroups is denied.
        WriteText("/proc/self/setgroups", "deny");
        // With uid 1000 the line is "0 1000 1": one id, 1000 outside, seen as 0 inside.
        if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
            return std::string("cannot map the user into the new user namespace: ") +
                   std::strerror(errno);
        }
    }
    // Where "/" is a shared mount, the bind below would otherwise spread to the parent's
    // namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    }
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        return std::string("cannot bind-mount the folder: ") + std::strerror(errno);
    }
    // The flags the mount already has must be kept (a user namespace may not drop them).
    unsigned long keep = 0;
    struct statvfs vfs;
    if (statvfs(folder.c_str(), &vfs) == 0) {
        if (vfs.f_flag & ST_NOSUID) keep |= MS_NOSUID;
        if (vfs.f_flag & ST_NODEV) keep |= MS_NODEV;
        if (vfs.f_flag & ST_NOEXEC) keep |= MS_NOEXEC;
        if (vfs.f_flag & ST_NOATIME) keep |= MS_NOATIME;
        if (vfs.f_flag & ST_NODIRATIME) keep |= MS_NODIRATIME;
        if (vfs.f_flag & ST_RELATIME) keep |= MS_RELATIME;
    }
    // A plain bind ignores MS_RDONLY, so read-only takes this second call. MS_BIND limits the
    // remount to this one mount point and leaves the underlying file system writable for others.
    if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | keep, nullptr) !=
        0) {
        return std::string("cannot remount the folder read-only: ") + std::strerror(errno);
    }
    // Proof that the mount refuses new files.
    const std::string probe = folder + "/.kelv-readonly-probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        unlink(probe.c_str());
        return "the read-only mount still accepts new files";
    }
    return std::string();
}

}  // namespace

bool RunInReadOnlyFolder(const std::string& folder, const std::function<int()>& body, int& exitCode,
                         std::string* why) {
    exitCode = -1;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        if (why) *why = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        if (why) *why = std::string("fork: ") + std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        std::string failure = MakeReadOnly(folder);
        // "+" and the body runs; "-" and the reason.
        const std::string message = failure.empty() ? "+" : "-" + failure;
        if (write(report[1], message.data(), message.size()) < 0) _exit(126);
        close(report[1]);
        if (!failure.empty()) _exit(125);
        int code = body();
        // _exit skips the stdio flush and the exit handlers inherited from the parent, so the
        // body's output is flushed by hand.
        std::fflush(nullptr);
        _exit(code);
    }
    // While the parent held this end open, its read would never see the end of the pipe.
    close(report[1]);
    std::string message;
    char buf[512];
    for (;;) {
        ssize_t n = read(report[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        message.append(buf, static_cast<size_t>(n));
    }
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (message.empty() || message[0] != '+') {
        if (why) {
            *why = "no read-only mount can be made here (" +
                   (message.empty() ? std::string("the child ended early") : message.substr(1)) +
                   ")";
        }
        return false;
    }
    // A body killed by SIGKILL (9) gives 137. An exit status keeps 8 bits, so the body's codes
    // must stay within 0 to 255.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

}  // namespace kelv::test
