#pragma once
// Page 2 "Настройка Запуска": the profile file list ListFiles55 and the profile editor with its
// weekday rows.

#include <QWidget>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QToolButton;

namespace kelv {

class Dialogs;
class ElidedLabel;
class FileListBox;

struct TaskEditorDeps {
    std::string programDir;  // ends in "/"
    Dialogs& dialogs;
    QLineEdit& configuratorPathEdit;  // Edit1Cexe of the settings page, read as it shows
};

class TaskEditorPage : public QWidget {
    Q_OBJECT
  public:
    TaskEditorPage(TaskEditorDeps deps, QWidget* parent = nullptr);

    // Points ListFiles55 at a folder (reads it).
    void PointAt(const std::string& folder);
    // Full paths of the entries ListFiles55 holds, in its order; does not read the folder.
    std::vector<std::string> ProfilePaths() const;

    // Fills the page from a profile; false (page emptied) when there is no such file.
    bool LoadTaskProfile(const std::string& path);
    // Writes the page into a profile, then loads it again. A refused write throws
    // FileWriteError and the keys after it stay unwritten.
    void SaveTaskProfile(const std::string& path);
    // Enables or disables the nine editable controls.
    void SetTaskEditMode(bool on);

    // Event handlers. A refused write ends a handler with the error shown in an error box.
    void ListFiles55Click();
    void SB_New55Click();
    void SB_Edit55Click();
    void SB_Save55Click();
    void SB_Esc55Click();
    void CheckBox55_1Click();
    void SpeedButton11Click();
    void Label1ExecTaskDblClick();
    void ListKelvtask_55DblClick();

    // The profile Save writes into and Cancel reloads (empty before the first load).
    const std::string& CurrentProfile() const { return currentProfile_; }
    // The selected control mode: 0 to 4, or -1 when no item is selected.
    int ControlModeIndex() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    std::string TaskFolder() const { return deps_.programDir + "TASK/"; }
    void SetControlModeIndex(int index);
    void ColourActiveBox();
    void SetRow(int row, const std::string& text, bool ticked);
    std::string RowText(int row) const;
    void FillRows(const std::string& path);
    void ResetRows();
    void ToViewMode();

    TaskEditorDeps deps_;
    std::string currentProfile_;
    // The last-launch text the last successful load found in the file.
    std::string loadedDateLastExec_;
    bool loaded_ = false;
    bool sized_ = false;

    QSplitter* splitter_;
    FileListBox* listFiles_;
    QToolButton* sbNew_;
    QToolButton* sbEdit_;
    QToolButton* sbSave_;
    QToolButton* sbEsc_;
    ElidedLabel* labelExecTask_;
    QLineEdit* editComment_;
    QCheckBox* checkActive_;
    QLineEdit* editIni_;
    QCheckBox* checkInsertDate_;
    QLineEdit* editPrefix_;
    QLineEdit* editPrm_;
    QToolButton* speedButton11_;
    QListWidget* weekdays_;
    QGroupBox* rg1_;
    QButtonGroup* rg1Buttons_;
};

}  // namespace kelv
