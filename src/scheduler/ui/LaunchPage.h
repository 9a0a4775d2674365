#pragma once
// Page 1 "Запуск": the task list, the scanning buttons, the gauge, the wait label and the
// protocol view RE_LOG; the minute timer Timer2 and what its tick and the waiting step do.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;

namespace kelv {

class Dialogs;
class Protocol;

struct LaunchPageDeps {
    std::string programDir;  // ends in "/"
    Protocol& protocol;
    Dialogs& dialogs;
    QLineEdit& configuratorPathEdit;  // Edit1Cexe of the settings page
    // Full paths of the entries of ListFiles55, in its order.
    std::function<std::vector<std::string>()> profileFiles;
};

class LaunchPage : public QWidget {
    Q_OBJECT
public:
    LaunchPage(LaunchPageDeps deps, QWidget* parent = nullptr);

    void SpeedButton9Click();  // refresh the task list
    void SpeedButton7Click();  // scanning on
    void SpeedButton8Click();  // scanning off
    void Timer2Timer();        // the minute check
    // Step 4 of every Timer1 tick: the reaction to a change of date, then the waiting step
    // or the gauge step.
    void FastTick();

    bool IsScanning() const;
    bool IsWaiting() const;

signals:
    void aboutRequested();  // SpeedButton10

private:
    LaunchPageDeps deps_;
};

}  // namespace kelv
