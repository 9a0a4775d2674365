#pragma once
// What the program entry needs besides the window: the single-instance guard, the program
// folder, and the signals that close the window in order.

#include <QObject>
#include <functional>
#include <string>

class QSocketNotifier;

namespace kelv {

class Dialogs;

// CheckSingleInstance: takes the lock named after `executableFileName` (Windows-1251, no
// folder).
// False when another copy under that name runs or the lock cannot be had; with `showMessages`
// the reason is shown through `dialogs`.
bool CheckSingleInstance(bool showMessages, const std::string& executableFileName,
                         Dialogs& dialogs);

// The folder of an executable path (UTF-8) as the program folder: Windows-1251, ending in "/".
std::string ProgramDirOf(const std::string& executablePath);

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
