#pragma once
// The main window Form1: the five pages in the notebook TN1, the status strip with LabelDate,
// the fast timer Timer1 with the deferred start-up on its first tick, and the orderly close.

#include <QMainWindow>
#include <memory>
#include <string>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimer;

namespace kelv {

class Dialogs;
class ElidedLabel;
class HistoryPage;
class LaunchPage;
class PrmEditorPage;
class Protocol;
class SettingsPage;
class TAboutBox;
class TaskEditorPage;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    // The size of the window in its normal state.
    static constexpr int kNormalWidth = 630;
    static constexpr int kNormalHeight = 470;

    // `programDir` is Windows-1251 and ends in "/". The constructor does FormCreate.
    TForm1(std::string programDir, Dialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    // One tick of Timer1 (the QTimer "Timer1" calls it; tests call it directly).
    void Timer1Timer();
    // The close: exit banner, protocol saved, settings saved. Never refuses; returns true.
    bool FormCloseQuery();
    // The About box, shown modally.
    void SpeedButton10Click();

    LaunchPage& launchPage() { return *launchPage_; }
    TaskEditorPage& taskEditorPage() { return *taskEditorPage_; }
    PrmEditorPage& prmEditorPage() { return *prmEditorPage_; }
    SettingsPage& settingsPage() { return *settingsPage_; }
    HistoryPage& historyPage() { return *historyPage_; }
    Protocol& protocol() { return *protocol_; }
    QLineEdit& edit1Cexe();
    // Made on first use: the box, its icon and its memo cost the start nothing.
    TAboutBox& aboutBox();
    Dialogs& dialogs() { return dialogs_; }
    const std::string& programDir() const { return programDir_; }
    std::string settingsFile() const { return programDir_ + "Kelvadrun.ini"; }

    bool FirstTickPending() const { return firstTickPending_; }

  signals:
    // The deferred start-up of the first tick has run to its end.
    void startupFinished();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate();
    // A refused save of the protocol: one line on standard error, and the status strip says so
    // until a save succeeds.
    void WatchProtocolSaves();
    void DeferredStartUp();
    void ApplyWindowState(int itemIndex);

    std::string programDir_;
    Dialogs& dialogs_;
    std::unique_ptr<Protocol> protocol_;
    bool firstTickPending_ = true;
    bool closed_ = false;

    QTabWidget* tn1_ = nullptr;
    ElidedLabel* labelDate_ = nullptr;
    ElidedLabel* labelProtocolError_ = nullptr;
    QTimer* timer1_ = nullptr;
    LaunchPage* launchPage_ = nullptr;
    TaskEditorPage* taskEditorPage_ = nullptr;
    PrmEditorPage* prmEditorPage_ = nullptr;
    SettingsPage* settingsPage_ = nullptr;
    HistoryPage* historyPage_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
};

}  // namespace kelv
