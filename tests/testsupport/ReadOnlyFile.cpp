#include "ReadOnlyFile.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kelv::test {
namespace {

bool WriteText(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// In the child: a private mount namespace, then the file bound onto itself read-only.
std::string MakeReadOnly(const std::string& file) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace: ") + std::strerror(errno);
        WriteText("/proc/self/setgroups", "deny");
        if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            return std::string("cannot map the user: ") + std::strerror(errno);
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    if (mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return std::string("cannot bind-mount the file: ") + std::strerror(errno);
    if (mount(nullptr, file.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0 &&
        mount(nullptr, file.c_str(), nullptr,
              MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        return std::string("cannot remount the file read-only: ") + std::strerror(errno);
    const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return "the read-only file still opens for writing";
    }
    return std::string();
}

}  // namespace

bool RunWithReadOnlyFile(const std::string& file, const std::function<int()>& body, int& exitCode,
                         std::string* why) {
    exitCode = -1;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        if (why) *why = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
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
        const std::string failure = MakeReadOnly(file);
        const std::string message = failure.empty() ? "+" : "-" + failure;
        if (write(report[1], message.data(), message.size()) < 0) _exit(126);
        close(report[1]);
        if (!failure.empty()) _exit(125);
        const int code = body();
        std::fflush(nullptr);
        _exit(code);
    }
    close(report[1]);
    std::string message;
    char buf[512];
    for (;;) {
        const ssize_t n = read(report[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        message.append(buf, static_cast<size_t>(n));
    }
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (message.empty() || message[0] != '+') {
        if (why)
            *why = "no read-only file mount can be made here (" +
                   (message.empty() ? std::string("the child ended early") : message.substr(1)) +
                   ")";
        return false;
    }
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

}  // namespace kelv::test
