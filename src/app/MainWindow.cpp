#include "app/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QProxyStyle>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "app/AboutBox.h"
#include "app/ErrorReport.h"
#include "app/ProgramSettings.h"
#include "app/SettingsPage.h"
#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ElidedLabel.h"
#include "platform/widgets/TextCodec.h"
#include "prm/ui/PrmEditorPage.h"
#include "scheduler/Protocol.h"
#include "scheduler/ui/HistoryPage.h"
#include "scheduler/ui/LaunchPage.h"
#include "support/Cp1251.h"
#include "support/DateTime.h"
#include "support/Files.h"
#include "support/Text.h"
#include "tasks/ui/TaskEditorPage.h"

namespace kelv {
namespace {

constexpr int kFirstTickInterval = 100;
constexpr int kTickInterval = 1000;

QString R(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Tabs with a margin of 4 pixels at each side of the caption.
class CompactTabStyle : public QProxyStyle {
  public:
    explicit CompactTabStyle(QObject* owner) : QProxyStyle() { setParent(owner); }
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace) return 8;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

TForm1::TForm1(std::string programDir, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      programDir_(std::move(programDir)),
      dialogs_(dialogs),
      protocol_(std::make_unique<Protocol>(programDir_)) {
    // The day's protocol file is read while the window is built and started; the deferred
    // start-up's OpenProtocol takes those lines unless the file changed meanwhile.
    protocol_->ReadAhead();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(R("Запуск 1С в пакетном режиме"));
    resize(kNormalWidth, kNormalHeight);
    KelvApplication::SetErrorDialogs(&dialogs_);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    tn1_ = new QTabWidget(central);
    tn1_->setObjectName(QStringLiteral("TN1"));
    // The five captions fit the window's normal width with a narrower margin around each; on
    // a wider font they share the width, cut short with "…", rather than some of them hiding
    // behind scroll buttons.
    tn1_->tabBar()->setStyle(new CompactTabStyle(tn1_->tabBar()));
    tn1_->setUsesScrollButtons(false);
    tn1_->tabBar()->setElideMode(Qt::ElideRight);
    // Page 4 first: the configurator path edit is handed to the pages that read it.
    settingsPage_ = new SettingsPage(dialogs_, tn1_);
    launchPage_ = new LaunchPage(
        LaunchPageDeps{
            programDir_, *protocol_, dialogs_, settingsPage_->Edit1Cexe(),
            [this] { return taskEditorPage().ProfilePaths(); },
            [this] {
                const ProgramSettingsValues v = settingsPage_->Values();
                return RunLimits{v.waitAfterExitSeconds, v.runTimeLimitMinutes, v.onFailure};
            }},
        tn1_);
    launchPage_->ReadProfilesAhead();
    launchPage_->SetWineSettings([this] {
        return WineSettings{TrimmedCopy(FromQt(settingsPage_->EditWine().text())),
                            TrimmedCopy(FromQt(settingsPage_->EditWinePrefix().text()))};
    });
    taskEditorPage_ =
        new TaskEditorPage(TaskEditorDeps{programDir_, dialogs_, settingsPage_->Edit1Cexe()}, tn1_);
    prmEditorPage_ = new PrmEditorPage(PrmEditorDeps{programDir_, dialogs_}, tn1_);
    tn1_->addTab(launchPage_, R("Запуск"));
    tn1_->addTab(taskEditorPage_, R("Настройка Запуска"));
    tn1_->addTab(prmEditorPage_, R("Настройка prm-файлов"));
    tn1_->addTab(settingsPage_, R("Настройка Программы"));
    // Empty until first shown: it builds itself then.
    historyPage_ = new HistoryPage(programDir_, tn1_);
    tn1_->addTab(historyPage_, R("История запусков"));
    column->addWidget(tn1_, 1);

    auto* panel1 = new QFrame(central);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameShape(QFrame::Panel);
    panel1->setFrameShadow(QFrame::Sunken);
    panel1->setFixedHeight(22);
    auto* strip = new QHBoxLayout(panel1);
    strip->setContentsMargins(4, 0, 4, 0);
    labelDate_ = new ElidedLabel(QStringLiteral("..."), panel1);
    labelDate_->setObjectName(QStringLiteral("LabelDate"));
    strip->addWidget(labelDate_, 1);
    labelProtocolError_ = new ElidedLabel(panel1);
    labelProtocolError_->setObjectName(QStringLiteral("LabelProtocolError"));
    QPalette red = labelProtocolError_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    labelProtocolError_->setPalette(red);
    labelProtocolError_->hide();
    strip->addWidget(labelProtocolError_, 1);
    column->addWidget(panel1);
    WatchProtocolSaves();
    setCentralWidget(central);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    connect(timer1_, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(launchPage_, &LaunchPage::aboutRequested, this, &TForm1::SpeedButton10Click);

    if (QScreen* screen = this->screen()) {
        QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    FormCreate();
}

TForm1::~TForm1() {
    // The pages go while the protocol they write to still exists.
    delete takeCentralWidget();
    if (KelvApplication::ErrorDialogs() == &dialogs_) KelvApplication::SetErrorDialogs(nullptr);
}

TAboutBox& TForm1::aboutBox() {
    if (!aboutBox_) aboutBox_ = new TAboutBox(this);
    return *aboutBox_;
}

QLineEdit& TForm1::edit1Cexe() {
    return settingsPage_->Edit1Cexe();
}

void TForm1::WatchProtocolSaves() {
    Protocol::Observer watch;
    watch.saved = [this](const std::string& error) {
        // The label is shown exactly while saves fail.
        const bool failing = !labelProtocolError_->isHidden();
        if (error.empty()) {
            if (failing) {
                labelProtocolError_->hide();
                labelProtocolError_->clear();
            }
            return;
        }
        // One line when saves begin to fail; the status strip shows it until one succeeds.
        if (!failing) {
            const std::string line = "kelvadrun: the protocol was not saved: " + error +
                                     "; its lines are kept and go to the file with the next "
                                     "save that succeeds\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
        labelProtocolError_->setText(R("Протокол не сохранён : ") + QString::fromStdString(error));
        labelProtocolError_->show();
    };
    protocol_->AddObserver(std::move(watch));
}

void TForm1::FormCreate() {
    if (DriveIsWritable(programDir_)) {
        ForceDirs(programDir_ + "PRM/");
        ForceDirs(programDir_ + "ZIP/");
        ForceDirs(programDir_ + "TASK/");
        // Temporary files of writes that a killed run cut short; some copy a password.
        for (const char* folder : {"", "PRM/", "TASK/"})
            RemoveLeftoverTemporaryFiles(programDir_ + folder);
    }
    firstTickPending_ = true;
    dialogs_.SetOpenFileFolder(programDir_);
    GuardedCall(dialogs_,
                [this] { WriteAboutSection(settingsFile(), programDir_, DateTimeStamp(Now())); });
    protocol_->Clear();
    timer1_->setInterval(kFirstTickInterval);
    timer1_->start();
}

void TForm1::Timer1Timer() {
    timer1_->stop();
    // The timer runs again after the tick whatever the tick ran into: an error of one tick is
    // shown and the next tick comes a second later.
    struct Rearm {
        QTimer* timer;
        ~Rearm() { timer->start(); }
    } rearm{timer1_};

    const Moment now = Now();
    labelDate_->setText(
        ToQt(DateTimeStamp(now) + "   (" + WeekdayName(DayOfWeekMonday(now)) + ")"));
    if (firstTickPending_) DeferredStartUp();
    ReapLeftChildren();
    launchPage_->FastTick();
}

void TForm1::DeferredStartUp() {
    firstTickPending_ = false;
    timer1_->setInterval(kTickInterval);
    auto* gauge = findChild<QProgressBar*>(QStringLiteral("Gauge1"));
    auto* timer2 = findChild<QTimer*>(QStringLiteral("Timer2"));
    if (gauge && timer2) gauge->setMaximum(timer2->interval());
    tn1_->setCurrentWidget(launchPage_);
    prmEditorPage_->ShowFirstInnerPage();
    // The window is maximised by applying the state chosen on page 4 below: a maximise and then
    // a restore, sent one right after the other, can reach a window manager that has not yet
    // taken the window on, and it then keeps the window maximised whatever the choice.

    ProgramSettingsValues values = LoadProgramSettings(settingsFile());
    settingsPage_->Show(values);
    ApplyWindowState(settingsPage_->RG1().ItemIndex());

    // A step that fails is shown and the later steps still run: the program always comes up
    // with its task list and its protocol opened.
    GuardedCall(dialogs_, [this] { prmEditorPage_->SpeedButton1Click(); });
    GuardedCall(dialogs_, [this] { taskEditorPage_->PointAt(programDir_ + "TASK/"); });
    GuardedCall(dialogs_, [this] { launchPage_->SpeedButton9Click(); });
    if (settingsPage_->CheckBox100().isChecked())
        GuardedCall(dialogs_, [this] { launchPage_->SpeedButton7Click(); });
    GuardedCall(dialogs_, [this] { protocol_->Open(); });
    emit startupFinished();
}

void TForm1::ApplyWindowState(int itemIndex) {
    if (itemIndex <= 0) {
        showMinimized();
    } else if (itemIndex == 2) {
        showNormal();
    } else {
        showMaximized();
    }
}

bool TForm1::FormCloseQuery() {
    closed_ = true;
    // Closed before the first tick (a signal right after the start): the day's protocol file
    // has not been loaded yet and page 4 does not hold the settings. The protocol is opened
    // first, so that the save keeps the day's earlier runs, and the settings file keeps its
    // values but for the quit time.
    const bool startedUp = !firstTickPending_;
    if (!startedUp) GuardedCall(dialogs_, [this] { protocol_->Open(); });
    GuardedCall(dialogs_, [this] { launchPage_->CloseRuns(); });
    const Moment now = Now();
    protocol_->Append(Ru("ВЫХОД ИЗ ПРОГРАММЫ  Kelvadrun  : ") + DateTimeStamp(now));
    protocol_->Append(std::string(63, '*'));
    protocol_->Save();
    GuardedCall(dialogs_, [&] {
        if (startedUp)
            SaveProgramSettings(settingsFile(), settingsPage_->Values(), DateTimeStamp(now));
        else
            SaveQuitTime(settingsFile(), DateTimeStamp(now));
    });
    return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!closed_) FormCloseQuery();
    event->accept();
}

void TForm1::SpeedButton10Click() {
    TAboutBox& box = aboutBox();
    box.SetVersionCaption(kProgramVersion);
    box.exec();
}

}  // namespace kelv
