/*
 * Polls a child with a waitpid that does not block, and signals its whole group through a negated
 * process id.
 */
#include "platform/ChildProcess.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

namespace kelv {

std::optional<ExitStatus> ReapChild(int64_t processId) {
    if (processId <= 0) return ExitStatus{-1, 0};
    int status = 0;
    pid_t got;
    do {
        got = waitpid(static_cast<pid_t>(processId), &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return std::nullopt;
    if (got < 0) return ExitStatus{-1, 0};
    if (WIFEXITED(status)) return ExitStatus{WEXITSTATUS(status), 0};
    // A child killed by signal 9 gives code 137 and signal 9.
    if (WIFSIGNALED(status)) return ExitStatus{128 + WTERMSIG(status), WTERMSIG(status)};
    return std::nullopt;  // stopped or continued: still there
}

bool SignalProcessGroup(int64_t processId, int signal) {
    // Negated, 1 would signal every process this user may reach, and 0 the caller's own group.
    if (processId <= 1) return false;
    return kill(-static_cast<pid_t>(processId), signal) == 0 || errno == EPERM;
}

}  // namespace kelv
