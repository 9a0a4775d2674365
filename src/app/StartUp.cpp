/*
 * Guards against a second copy and turns SIGTERM and SIGINT into an orderly close. The two
 * instance checks take different locks but report through one function. For the signals, the
 * handler sets a flag and writes a byte to a pipe: code before the event loop polls the flag, and
 * SignalCloser later watches the pipe. ArmOrderlyClose should run first, so that an early signal
 * is already kept.
 */
#include "app/StartUp.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <stdexcept>

#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"
#include "support/Cp1251.h"

namespace kelv {
namespace {

// Read end, then write end; -1 means not open. ArmOrderlyClose and SignalCloser share it, and
// whichever comes first opens it.
int signalPipe[2] = {-1, -1};
// Never set back to 0: once a close is requested, it stays so.
volatile sig_atomic_t closeRequested = 0;

void OnSignal(int number) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    closeRequested = 1;
    const char byte = static_cast<char>(number);
    if (signalPipe[1] >= 0) {
        // The pipe does not block, so a full one drops the byte; the unread bytes already wake the
        // reader.
        [[maybe_unused]] ssize_t written = write(signalPipe[1], &byte, 1);
    }
    errno = saved;
}

void CatchCloseSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool ShowLockOutcome(InstanceLock lock, const LockDetail& detail, bool showMessages,
                     const std::string& executableFileName, Dialogs& dialogs,
                     InstanceRefusal* refusal) {
    switch (lock) {
        case InstanceLock::Acquired:
            return true;
        case InstanceLock::AlreadyRunning:
            // Filled only here; after a Failed lock `refusal` stays as the caller left it.
            if (refusal) *refusal = {detail.lockFile, detail.holderPid};
            if (showMessages)
                dialogs.ShowMessage(Ru("Одна копия приложения : \"") + executableFileName +
                                    Ru("\" - уже работает"));
            return false;
        case InstanceLock::Failed:
            break;
    }
    if (showMessages)
        dialogs.ShowMessage(detail.problem.empty() ? Ru("Ошибка выделения памяти")
                                                   : detail.problem);
    return false;
}

}  // namespace

bool CheckSingleInstance(bool showMessages, const std::string& executableFileName, Dialogs& dialogs,
                         InstanceRefusal* refusal) {
    LockDetail detail;
    const InstanceLock lock = AcquireInstanceLock(executableFileName, &detail);
    return ShowLockOutcome(lock, detail, showMessages, executableFileName, dialogs, refusal);
}

bool CheckFolderInstance(bool showMessages, const std::string& executableFileName,
                         const std::string& programDir, Dialogs& dialogs,
                         InstanceRefusal* refusal) {
    LockDetail detail;
    const InstanceLock lock = AcquireFolderLock(programDir, &detail);
    return ShowLockOutcome(lock, detail, showMessages, executableFileName, dialogs, refusal);
}

std::string RefusalDetailLine(const InstanceRefusal& refusal) {
    if (refusal.lockFile.empty()) return {};
    // With process id 42 the line ends in "(process 42)"; with 0 it ends in "(process id
    // unknown)".
    return "kelvadrun: the running copy holds the lock file " + refusal.lockFile +
           (refusal.processId > 0 ? " (process " + std::to_string(refusal.processId) + ")"
                                  : std::string(" (process id unknown)"));
}

void ArmOrderlyClose() {
    // The pipe is opened before the handlers are installed, so the first signal caught can already
    // leave its byte.
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        signalPipe[0] = signalPipe[1] = -1;  // the flag alone still tells
    CatchCloseSignals();
    // A starter that left the signals blocked would keep them from ever arriving.
    sigset_t closing;
    sigemptyset(&closing);
    sigaddset(&closing, SIGTERM);
    sigaddset(&closing, SIGINT);
    // Unblocking comes last: a signal already pending is delivered at this point and must meet the
    // handler, not the default action that ends the process.
    sigprocmask(SIG_UNBLOCK, &closing, nullptr);
}

bool CloseWasRequested() {
    return closeRequested != 0;
}

SignalCloser::SignalCloser(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    // Normally the pipe is already open, and a byte from an earlier signal makes the notifier fire
    // once the event loop runs.
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the signal pipe");
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Empties the pipe until read finds nothing, so several signals waiting together give one
        // call.
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        if (onSignal_) onSignal_();
    });
    CatchCloseSignals();
}

// The default actions return before the pipe is closed, so the handler cannot write to a closed
// descriptor.
SignalCloser::~SignalCloser() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace kelv
