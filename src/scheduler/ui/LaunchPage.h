#pragma once
// Page 1 "Запуск": the task list, the scanning buttons, the gauge, the wait label and the
// protocol view RE_LOG; the minute timer Timer2 and what its tick and the waiting step do.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/Launcher.h"
#include "scheduler/PendingLaunchDates.h"
#include "scheduler/RunWatch.h"
#include "scheduler/TaskListReadAhead.h"
#include "scheduler/WineStart.h"

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QTimer;
class QToolButton;
class QFrame;
class QGroupBox;
class QSplitter;

namespace kelv {

class Dialogs;
class ElidedLabel;
class Protocol;
class Gauge;
class TaskListDelegate;
class TaskListModel;

struct LaunchPageDeps {
    std::string programDir;  // ends in "/"
    Protocol& protocol;
    Dialogs& dialogs;
    QLineEdit& configuratorPathEdit;  // Edit1Cexe of the settings page
    // Full paths of the entries of ListFiles55, in its order.
    std::function<std::vector<std::string>()> profileFiles;
    // The run settings of page 4, read when they are needed; none: the defaults.
    std::function<RunLimits()> runLimits = nullptr;
};

class LaunchPage : public QWidget {
    Q_OBJECT
  public:
    LaunchPage(LaunchPageDeps deps, QWidget* parent = nullptr);

    void SpeedButton9Click();  // refresh the task list
    // Reads the profiles of the program folder's TASK folder on a thread of their own, for the
    // first refresh of the list (the window starts it while it is made).
    void ReadProfilesAhead();
    void SpeedButton7Click();  // scanning on
    void SpeedButton8Click();  // scanning off
    void Timer2Timer();        // the minute check
    // Step 4 of every Timer1 tick: the reaction to a change of date, then the waiting step
    // or the gauge step.
    void FastTick();

    // Replaces how the configurator is started (by default StartProcess); for tests that
    // count starts.
    void SetStartProgram(StartProgram start) { start_ = std::move(start); }
    // Replaces how the started runs and notice programs are reaped, signalled (and the notice
    // programs started); for tests with simulated processes. Only before the first launch.
    void SetProcessControl(ProcessControl control);

    // The program closes: the runs still going get their history line.
    void CloseRuns();
    const RunWatch& Runs() const { return *runs_; }
    // Where the wine settings of page 4 are read at each launch; without, no wine.
    void SetWineSettings(std::function<WineSettings()> settings) {
        wineSettings_ = std::move(settings);
    }

    bool IsScanning() const;
    bool IsWaiting() const;

    // The run being waited for.
    int32_t WaitControlMode() const { return waitControlMode_; }
    const std::string& WaitUnloadFile() const { return waitUnloadFile_; }
    const std::string& WaitCopyFile() const { return waitCopyFile_; }

    // The profile path kept with each line of ListTask, in its order.
    const std::vector<std::string>& TaskProfilePaths() const;

  signals:
    void aboutRequested();  // SpeedButton10

  protected:
    bool event(QEvent* event) override;

  private:
    void BuildControls();
    // What needs the fonts and the style's pictures is done when the page is first shown,
    // before its first paint, rather than while the window is being made (the page is polished
    // then already, when it becomes the notebook's current page): the splitter's shares, which
    // measure both boxes, the style's icons of the tool buttons, and the list delegate's table
    // of the font's advances.
    void FinishOnFirstShow();
    void PremeasureLinesReadAhead();
    void TakeButtonIcons();
    // The first call only remembers the date; a later call on a new date saves the protocol
    // into the previous day's file, starts the new day's protocol and refreshes the list.
    void ReactToDateChange();
    void WaitingStep();
    void GaugeStep();
    void RefreshTaskList();
    // True when a configurator was started.
    // `dueAt`: the moment of the scan that found the line due.
    bool TryLaunch(int row, const Moment& dueAt);
    void NoteOncePerDay(const std::string& profilePath, const std::string& line);
    // A failed start: the first of the day wrote the whole block; then one short line an hour.
    void NoteFailedStart(const std::string& profilePath);
    // One line per file and day for a profile or batch file too large to be one.
    void NoteDamaged(const std::vector<std::string>& files);

    LaunchPageDeps deps_;
    StartProgram start_;
    std::unique_ptr<RunWatch> runs_;
    std::function<WineSettings()> wineSettings_;

    QFrame* panel9_ = nullptr;
    QToolButton* speedButton7_ = nullptr;
    QToolButton* speedButton8_ = nullptr;
    QToolButton* speedButton9_ = nullptr;
    QToolButton* speedButton10_ = nullptr;
    QFrame* panel14_ = nullptr;
    ElidedLabel* labelWaitForEnd_ = nullptr;
    QGroupBox* groupBox11_ = nullptr;
    ElidedLabel* labelTaskNow_ = nullptr;
    QListView* listTask_ = nullptr;
    TaskListModel* taskList_ = nullptr;  // the lines of listTask_ and their marks
    TaskListDelegate* taskListDelegate_ = nullptr;
    // Per line of ListTask, in its order: the profile it was built from.
    std::vector<std::string> taskPaths_;
    TaskListReadAhead profilesReadAhead_;
    Gauge* gauge1_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QGroupBox* groupBox12_ = nullptr;
    QWidget* protocolView_ = nullptr;
    QTimer* timer2_ = nullptr;
    bool shown_ = false;

    int32_t waitControlMode_ = 0;
    std::string waitUnloadFile_;
    std::string waitCopyFile_;

    std::optional<Moment> lastTickDate_;
    int32_t memoDateKey_ = 0;
    // Profiles whose stop or failure was already written today.
    std::set<std::string> notedToday_;
    // Profiles whose start failed today, with the minute of the day of their last line.
    static constexpr int kMinutesBetweenFailureLines = 60;
    std::map<std::string, int> failedStarts_;
    // Starts whose DateLastExec could not be written yet.
    PendingLaunchDates pendingDates_;
    // Files refused as damaged, and the day they were noted.
    std::set<std::string> damagedNoted_;
    int32_t damagedDateKey_ = 0;
};

}  // namespace kelv
