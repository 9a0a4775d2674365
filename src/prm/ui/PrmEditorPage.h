#pragma once
// Page 3 "Настройка prm-файлов": the drive box, folder list and file list, the content view RE1
// and the editor of the 21 values in the inner notebook TN2.

#include <QWidget>
#include <array>
#include <string>

#include "prm/PrmFile.h"

class QCheckBox;
class QSplitter;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace kelv {

class Dialogs;
class DriveComboBox;
class FileListBox;
class FolderListBox;

struct PrmEditorDeps {
    std::string programDir;  // ends in "/"
    Dialogs& dialogs;
};

class PrmEditorPage : public QWidget {
    Q_OBJECT
  public:
    PrmEditorPage(PrmEditorDeps deps, QWidget* parent = nullptr);

    // "Перейти в каталог программы": the browsers to the PRM folder.
    void SpeedButton1Click();
    // Shows the page "[GENERAL]" of TN2.
    void ShowFirstInnerPage();

    // Shows a file in RE1 and its values in the editor; false when there is no such file
    // (view and editor emptied).
    bool LoadPrmFile(const std::string& path);
    // Writes the editor's values into the file, then loads it again. A refused write throws
    // FileWriteError; the keys after it stay unwritten and the reload does not happen.
    void SavePrmFile(const std::string& path);
    // Puts the values of a new file into the editor; writes nothing.
    void SetPrmDefaults();
    void ResetPrmSelection();
    void SetPrmEditMode(bool on);

    // Event handlers. A refused write ends a handler with the error shown in an error box.
    void DriveComboBox1Change();
    void DirectoryListBox1Change();
    void ListFilesClick();
    void ListFilesDblClick();
    void SB_NewClick();
    void SB_EditClick();
    void SB_SaveClick();
    void SB_EscClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

    // The folder list's folder + the selected name, or empty.
    std::string SelectedFile() const;
    // The values the editor's controls hold.
    prm::Values EditorValues() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void SetEditorValues(const prm::Values& values);
    void Pick(QLineEdit* edit, int filterIndex);
    void SetBrowsing(bool on);

    PrmEditorDeps deps_;
    bool pointedAtProgramFolder_ = false;
    bool sized_ = false;
    DriveComboBox* drives_;
    QToolButton* speedButton1_;
    FolderListBox* folders_;
    FileListBox* files_;
    QPlainTextEdit* re1_;
    QToolButton* sbNew_;
    QToolButton* sbEdit_;
    QToolButton* sbSave_;
    QToolButton* sbEsc_;
    QTabWidget* tn2_;
    QSplitter* vertical_;
    // The control of each value, in the order of prm::ValueKeys(): a check box for a flag,
    // an edit otherwise.
    std::array<QCheckBox*, prm::kValueCount> checks_{};
    std::array<QLineEdit*, prm::kValueCount> edits_{};
    QToolButton* speedButton2_;
    QToolButton* speedButton3_;
    QToolButton* speedButton4_;
};

}  // namespace kelv
