#include "scheduler/ui/LaunchPage.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPalette>
#include <QProgressBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ElidedLabel.h"
#include "platform/widgets/TextCodec.h"
#include "scheduler/DueCheck.h"
#include "scheduler/EndOfRunWait.h"
#include "scheduler/Protocol.h"
#include "scheduler/TaskLine.h"
#include "scheduler/ui/Gauge.h"
#include "scheduler/ui/ProtocolView.h"
#include "scheduler/ui/TaskListDelegate.h"
#include "scheduler/ui/TaskListModel.h"
#include "support/Cp1251.h"
#include "support/FileError.h"
#include "support/Text.h"

namespace kelv {

namespace {

constexpr int kTimer2Interval = 60000;

// The minute of the scan; KELV_SCAN_INTERVAL_MS (100 to 60000) shortens it for trials and for
// the tests that run the program itself, whose clock cannot hurry Qt's timers.
int ScanInterval() {
    const char* text = std::getenv("KELV_SCAN_INTERVAL_MS");
    if (!text || !*text) return kTimer2Interval;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 100 || value > kTimer2Interval) return kTimer2Interval;
    return static_cast<int>(value);
}
constexpr int kTimer1Interval = 1000;

bool SameDate(const Moment& a, const Moment& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Starts the timer again when the scope ends, also when the tick is left by an error, so
// that scanning never stops behind the buttons' back.
class RestartOnExit {
  public:
    RestartOnExit(QTimer& timer, bool restart) : timer_(timer), restart_(restart) {}
    ~RestartOnExit() {
        if (restart_) timer_.start();
    }
    RestartOnExit(const RestartOnExit&) = delete;
    RestartOnExit& operator=(const RestartOnExit&) = delete;

  private:
    QTimer& timer_;
    bool restart_;
};

// Bold text in `text` colour, on `background` when given: a palette, which is far cheaper for
// the toolkit than a style sheet.
void ColorLabel(QLabel& label, const QColor& text, const QColor* background) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, text);
    if (background) {
        palette.setColor(QPalette::Window, *background);
        label.setAutoFillBackground(true);
    }
    label.setPalette(palette);
    QFont bold = label.font();
    bold.setBold(true);
    label.setFont(bold);
}

}  // namespace

LaunchPage::LaunchPage(LaunchPageDeps deps, QWidget* parent)
    : QWidget(parent), deps_(std::move(deps)) {
    start_ = [](const ProcessSpec& spec) { return StartProcess(spec); };
    SetProcessControl({});
    BuildControls();
}

void LaunchPage::BuildControls() {
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    panel9_ = new QFrame(this);
    panel9_->setObjectName("Panel9");
    panel9_->setFixedHeight(30);
    panel9_->setFrameShape(QFrame::StyledPanel);
    auto* strip = new QHBoxLayout(panel9_);
    strip->setContentsMargins(2, 2, 2, 2);
    strip->setSpacing(2);

    auto makeButton = [this, strip](const char* name, const char* hint) {
        auto* button = new QToolButton(panel9_);
        button->setObjectName(name);
        button->setToolTip(ToQt(Ru(hint)));
        button->setAutoRaise(true);
        strip->addWidget(button);
        return button;
    };
    speedButton7_ = makeButton("SpeedButton7", "Старт на выполение списка задач");
    speedButton8_ = makeButton("SpeedButton8", "Остановка выполнения задач");
    speedButton9_ = makeButton("SpeedButton9", "Обновить список задач");
    speedButton8_->setEnabled(false);

    panel14_ = new QFrame(panel9_);
    panel14_->setObjectName("Panel14");
    auto* waitLayout = new QHBoxLayout(panel14_);
    waitLayout->setContentsMargins(8, 0, 8, 0);
    labelWaitForEnd_ = new ElidedLabel(ToQt(Ru("Ожидание окончания процесса")), panel14_);
    labelWaitForEnd_->setObjectName("LabelWaitForEnd");
    ColorLabel(*labelWaitForEnd_, QColor(Qt::red), nullptr);
    waitLayout->addWidget(labelWaitForEnd_);
    // The wait label takes the free width while it shows; otherwise the spacer does.
    strip->addWidget(panel14_, 1);
    labelWaitForEnd_->hide();
    panel14_->hide();
    strip->addStretch(0);
    speedButton10_ = makeButton("SpeedButton10", "О программе");

    connect(speedButton7_, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
    connect(speedButton8_, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    connect(speedButton9_, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
    connect(speedButton10_, &QToolButton::clicked, this, &LaunchPage::aboutRequested);
    pageLayout->addWidget(panel9_);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName("Splitter1");
    groupBox11_ = new QGroupBox(ToQt(Ru("Список задач : ")), splitter_);
    groupBox11_->setObjectName("GroupBox11");
    splitter_->addWidget(groupBox11_);
    // Both boxes join the splitter while empty: it measures its children as each one comes, and
    // filled boxes are measured once, at the layout.
    groupBox12_ = new QGroupBox(ToQt(Ru("Протокол : ")), splitter_);
    groupBox12_->setObjectName("GroupBox12");
    splitter_->addWidget(groupBox12_);
    auto* listLayout = new QVBoxLayout(groupBox11_);
    labelTaskNow_ = new ElidedLabel(groupBox11_);
    labelTaskNow_->setObjectName("LabelTaskNOW");
    const QColor blue(Qt::blue);
    ColorLabel(*labelTaskNow_, QColor(Qt::cyan), &blue);
    listLayout->addWidget(labelTaskNow_);
    listTask_ = new QListView(groupBox11_);
    listTask_->setObjectName("ListTask");
    taskList_ = new TaskListModel(listTask_);
    listTask_->setModel(taskList_);
    // One line measured at layout instead of each; the delegate keeps it as wide as the widest.
    listTask_->setUniformItemSizes(true);
    taskListDelegate_ = new TaskListDelegate(listTask_);
    listTask_->setItemDelegate(taskListDelegate_);
    listLayout->addWidget(listTask_, 1);
    gauge1_ = new Gauge(groupBox11_);
    gauge1_->setObjectName("Gauge1");
    gauge1_->setRange(0, ScanInterval());
    gauge1_->setValue(0);
    gauge1_->setTextVisible(false);
    listLayout->addWidget(gauge1_);

    auto* logLayout = new QVBoxLayout(groupBox12_);
    protocolView_ = new ProtocolView(deps_.protocol, groupBox12_);
    logLayout->addWidget(protocolView_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    pageLayout->addWidget(splitter_, 1);

    timer2_ = new QTimer(this);
    timer2_->setObjectName("Timer2");
    timer2_->setInterval(ScanInterval());
    connect(timer2_, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

bool LaunchPage::event(QEvent* event) {
    if (event->type() == QEvent::Show) FinishOnFirstShow();
    return QWidget::event(event);
}

void LaunchPage::FinishOnFirstShow() {
    if (shown_) return;
    shown_ = true;
    splitter_->setSizes({445, 185});
    TakeButtonIcons();
    // The first refresh of the list comes at the first tick; the idle time before it measures
    // the characters of the list's font and, after the first paint, the widest of the lines
    // read ahead.
    taskListDelegate_->PrepareFor(listTask_->font());
    QMetaObject::invokeMethod(
        this, [this] { PremeasureLinesReadAhead(); }, Qt::QueuedConnection);
}

void LaunchPage::PremeasureLinesReadAhead() {
    std::vector<std::string_view> texts;
    profilesReadAhead_.VisitLinesIfDone([&](const TaskLine& line) { texts.push_back(line.text); });
    if (!texts.empty()) taskListDelegate_->Premeasure(texts, listTask_->font());
}

void LaunchPage::TakeButtonIcons() {
    speedButton7_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    speedButton8_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    speedButton9_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    speedButton10_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
}

void LaunchPage::SetProcessControl(ProcessControl control) {
    runs_ = std::make_unique<RunWatch>(deps_.programDir, deps_.protocol, deps_.runLimits,
                                       std::move(control));
}

void LaunchPage::CloseRuns() {
    runs_->Close();
}

bool LaunchPage::IsScanning() const {
    return !speedButton7_->isEnabledTo(this);
}

bool LaunchPage::IsWaiting() const {
    return !labelWaitForEnd_->isHidden();
}

const std::vector<std::string>& LaunchPage::TaskProfilePaths() const {
    return taskPaths_;
}

void LaunchPage::SpeedButton9Click() {
    RefreshTaskList();
}

void LaunchPage::ReadProfilesAhead() {
    profilesReadAhead_.Start(deps_.programDir + "TASK/", DayOfWeekMonday(Now()));
}

void LaunchPage::RefreshTaskList() {
    deps_.protocol.Append(Ru("Обновление списка задач : ") + DateTimeStamp(Now()));
    taskList_->SetLines({});
    taskPaths_.clear();
    const int today = DayOfWeekMonday(Now());
    const std::vector<std::string> files =
        deps_.profileFiles ? deps_.profileFiles() : std::vector<std::string>();
    std::vector<std::string> damaged;
    std::vector<TaskLine> lines = profilesReadAhead_.Build(files, today, &damaged);
    NoteDamaged(damaged);
    taskListDelegate_->SetLines(lines, listTask_->font());
    // The profile of each line stays here, beside the list, in its order; the lines reach the
    // list at once, unmarked.
    std::vector<std::string> texts;
    taskPaths_.reserve(lines.size());
    texts.reserve(lines.size());
    for (auto& line : lines) {
        taskPaths_.push_back(std::move(line.profilePath));
        texts.push_back(std::move(line.text));
    }
    taskList_->SetLines(std::move(texts));
}

void LaunchPage::SpeedButton7Click() {
    speedButton7_->setEnabled(false);
    speedButton8_->setEnabled(true);
    speedButton9_->setEnabled(false);
    gauge1_->setValue(0);
    deps_.protocol.Append(Ru("Запуск сканирования списка задач : ") + DateTimeStamp(Now()));
    timer2_->start();
}

void LaunchPage::SpeedButton8Click() {
    timer2_->stop();
    deps_.protocol.Append(Ru("Остановка сканирования списка задач : ") + DateTimeStamp(Now()));
    speedButton7_->setEnabled(true);
    speedButton9_->setEnabled(true);
    speedButton8_->setEnabled(false);
}

void LaunchPage::Timer2Timer() {
    ReactToDateChange();
    // A scan that comes after a launch but before the waiting step has suspended the scanning
    // (possible only with a scan interval near Timer1's second) must not forget the wait.
    if (IsWaiting()) return;
    const bool wasActive = timer2_->isActive();
    timer2_->stop();
    RestartOnExit restart(*timer2_, wasActive);

    listTask_->clearSelection();
    labelTaskNow_->clear();
    const Moment now = Now();
    const int32_t todayKey = DateKey(now.year, now.month, now.day);
    if (todayKey != memoDateKey_) {
        memoDateKey_ = todayKey;
        notedToday_.clear();
        failedStarts_.clear();
    }
    pendingDates_.WriteAgain(deps_.protocol);
    // The paths of the lines as they are; nothing in the tick rebuilds the list.
    const std::vector<std::string>& paths = taskPaths_;
    // A due line whose start today still waits to be recorded is not started again.
    auto startPending = [&](std::size_t row) {
        return !pendingDates_.Empty() && pendingDates_.Holds(paths[row], ShortDateText(now));
    };
    auto findFrom = [&](std::size_t from) {
        std::vector<std::string> damaged;
        auto found = FindDueTask(paths, now, from, &damaged);
        while (found && startPending(*found)) found = FindDueTask(paths, now, *found + 1, &damaged);
        NoteDamaged(damaged);
        return found;
    };
    auto due = findFrom(0);
    gauge1_->setValue(0);
    waitControlMode_ = 0;
    waitUnloadFile_.clear();
    waitCopyFile_.clear();
    // A line that cannot be launched does not hold back the due lines after it; at most one
    // configurator is started per tick.
    while (due) {
        const int row = static_cast<int>(*due);
        labelTaskNow_->setText(taskList_->Text(row));
        listTask_->clearSelection();
        // The line becomes the current one and the only one selected.
        listTask_->selectionModel()->setCurrentIndex(taskList_->index(row),
                                                     QItemSelectionModel::ClearAndSelect);
        if (TryLaunch(row, now)) break;
        due = findFrom(*due + 1);
    }
}

bool LaunchPage::TryLaunch(int row, const Moment& dueAt) {
    const std::string profilePath = taskPaths_[static_cast<size_t>(row)];
    const std::string lineText = taskList_->Bytes(row);

    QLineEdit& edit = deps_.configuratorPathEdit;
    const std::string configurator = TrimmedCopy(FromQt(edit.text()));
    if (ToQt(configurator) != edit.text()) edit.setText(ToQt(configurator));

    LaunchResult result;
    try {
        const WineSettings wine = wineSettings_ ? wineSettings_() : WineSettings{};
        const bool failedToday = failedStarts_.count(profilePath) > 0;
        result = LaunchTask({configurator, profilePath, lineText, wine.wine, wine.prefix},
                            deps_.protocol, deps_.dialogs, start_,
                            failedToday ? LaunchReport::QuietFailure : LaunchReport::Whole, dueAt);
    } catch (const FileWriteError& error) {
        // A batch file that refuses the new names: this task is passed over for now.
        NoteOncePerDay(profilePath, Ru("Error !  ") + Utf8ToCp1251(error.what()));
        return false;
    }
    switch (result.outcome) {
        case LaunchOutcome::NotConfigured:
            NoteOncePerDay(profilePath,
                           Ru("Error !  Не указан exe-файл 1С или PRM-файл : ") + profilePath);
            return false;
        case LaunchOutcome::PathNotFound:
            // As for a batch file that refuses its names: this task is passed over for now.
            NoteOncePerDay(profilePath, Ru("Error !  Путь не найден под wine : ") +
                                            result.unresolvedPath + Ru("  (задание : ") +
                                            profilePath + ")");
            return false;
        case LaunchOutcome::StartFailed:
            NoteFailedStart(profilePath);
            taskList_->SetCheckState(row, Qt::Unchecked);
            runs_->StartFailed({0, profilePath, lineText, result.controlMode, result.paths});
            return false;
        case LaunchOutcome::Damaged:
            NoteDamaged({result.damagedFile});
            return false;
        case LaunchOutcome::Started:
            break;
    }
    failedStarts_.erase(profilePath);
    runs_->Started({result.processId, profilePath, lineText, result.controlMode, result.paths});
    waitControlMode_ = result.controlMode;
    if (result.controlMode > 0) {
        waitUnloadFile_ = result.paths.unload;
        waitCopyFile_ = result.paths.copy;
        labelWaitForEnd_->show();
        panel14_->show();
    }
    if (result.dateNotRecorded) pendingDates_.Keep(profilePath, result.launchDate);
    taskList_->SetCheckState(row, Qt::Checked);
    return true;
}

void LaunchPage::NoteOncePerDay(const std::string& profilePath, const std::string& line) {
    if (!notedToday_.insert(profilePath).second) return;
    deps_.protocol.Append(line);
}

void LaunchPage::NoteFailedStart(const std::string& profilePath) {
    const Moment now = Now();
    const int minute = now.hour * 60 + now.minute;
    const auto [failed, first] = failedStarts_.emplace(profilePath, minute);
    if (first) return;  // the whole launch block and its error line were written just now
    if (minute - failed->second < kMinutesBetweenFailureLines) return;
    failed->second = minute;
    deps_.protocol.Append(Ru("Error !  Неудачный запуск 1С повторяется : ") + profilePath);
}

void LaunchPage::NoteDamaged(const std::vector<std::string>& files) {
    if (files.empty()) return;
    const Moment now = Now();
    const int32_t todayKey = DateKey(now.year, now.month, now.day);
    if (todayKey != damagedDateKey_) {
        damagedDateKey_ = todayKey;
        damagedNoted_.clear();
    }
    for (const std::string& file : files) {
        if (!damagedNoted_.insert(file).second) continue;
        deps_.protocol.Append(Ru("Error !  Файл поврежден (больше 1 МБ), не читается : ") + file);
    }
}

void LaunchPage::FastTick() {
    ReactToDateChange();
    runs_->Tick();
    if (IsWaiting())
        WaitingStep();
    else if (IsScanning())
        GaugeStep();
}

void LaunchPage::GaugeStep() {
    int value = gauge1_->value() + kTimer1Interval;
    if (value > gauge1_->maximum()) value = 0;
    gauge1_->StepTo(value);
}

void LaunchPage::WaitingStep() {
    if (timer2_->isActive()) {
        timer2_->stop();
        gauge1_->setValue(0);
        deps_.protocol.Append(Ru("Сканирование списка задач приостановлено : ") +
                              DateTimeStamp(Now()));
        deps_.protocol.Save();
    }
    std::vector<std::string> endLines;
    if (RunHasEnded(waitControlMode_, waitUnloadFile_, waitCopyFile_, endLines)) {
        for (const auto& line : endLines) deps_.protocol.Append(line);
        runs_->WaitEnded(true);
    } else if (runs_->WaitedRun() != WaitVerdict::Going) {
        // The configurator has ended without its archives, or was stopped by the time limit:
        // the wait ends, so that the tasks after it still run.
        runs_->WaitEnded(false);
    } else {
        return;
    }
    // Scanning switched off during the wait stays off.
    const bool resume = IsScanning();
    if (resume)
        deps_.protocol.Append(Ru("Сканирование списка задач продолжено : ") + DateTimeStamp(Now()));
    gauge1_->setValue(0);
    labelWaitForEnd_->hide();
    panel14_->hide();
    waitControlMode_ = 0;
    waitUnloadFile_.clear();
    waitCopyFile_.clear();
    deps_.protocol.Append(Ru("Окончание: ") + DateTimeStamp(Now()));
    deps_.protocol.Append(std::string(33, '='));
    deps_.protocol.Save();
    if (resume) timer2_->start();
}

void LaunchPage::ReactToDateChange() {
    const Moment now = Now();
    if (!lastTickDate_) {
        lastTickDate_ = now;
        return;
    }
    if (SameDate(*lastTickDate_, now)) return;
    const std::string previousDate = ShortDateText(*lastTickDate_);
    lastTickDate_ = now;
    // The previous day's file gets every line of that day before the new day begins.
    deps_.protocol.SaveForDate(previousDate);
    deps_.protocol.Clear();
    deps_.protocol.Append("");
    deps_.protocol.Append(Ru("................. Переход с прошлой даты...................."));
    deps_.protocol.Append("");
    deps_.protocol.Append("");
    deps_.protocol.Append("");
    deps_.protocol.Save();
    RefreshTaskList();
}

}  // namespace kelv
