#pragma once
// What the program entry needs besides the window: the single-instance guard, the program
// folder, and the signals that close the window in order.

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

class QSocketNotifier;

namespace kelv {

class Dialogs;

// What a refused start knows of the copy that runs: the lock file it holds and its process id.
struct InstanceRefusal {
    std::string lockFile;   // UTF-8; empty when no copy was found running
    int64_t processId = 0;  // 0 when not known
};

// CheckSingleInstance: takes the lock named after `executableFileName` (Windows-1251, no
// folder). False when another copy under that name runs or the lock cannot be had; with
// `showMessages` the reason is shown through `dialogs`. A refusal by a running copy is
// described in `refusal`.
bool CheckSingleInstance(bool showMessages, const std::string& executableFileName, Dialogs& dialogs,
                         InstanceRefusal* refusal = nullptr);

// The same for the program folder `programDir` (Windows-1251, ending in "/"): no two copies,
// whatever their names, ever run on one folder. The refusal shows the same message.
bool CheckFolderInstance(bool showMessages, const std::string& executableFileName,
                         const std::string& programDir, Dialogs& dialogs,
                         InstanceRefusal* refusal = nullptr);

// The line a refused start writes on standard error after the message when it runs headless
// (empty when nothing is known of the running copy).
std::string RefusalDetailLine(const InstanceRefusal& refusal);

// The first call of the program: from here on SIGTERM and SIGINT are caught (and unblocked,
// whatever the starter left), so that none ends the program by the signal. One that comes
// before the event loop runs is kept for SignalCloser.
void ArmOrderlyClose();
// True once SIGTERM or SIGINT has come: before the window exists the program then ends at
// once with status 0, touching no file.
bool CloseWasRequested();

// Turns SIGTERM and SIGINT into a call of `onSignal` on the event loop's thread (through a
// pipe written by the signal handler). One instance per process.
class SignalCloser : public QObject {
    Q_OBJECT
  public:
    explicit SignalCloser(std::function<void()> onSignal, QObject* parent = nullptr);
    ~SignalCloser() override;

  private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kelv
