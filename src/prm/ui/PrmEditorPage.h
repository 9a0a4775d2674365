#pragma once
// Page 3 "Настройка prm-файлов": the drive box, folder list and file list, the content view RE1
// and the editor of the 21 values in the inner notebook TN2.

#include <QWidget>
#include <string>

namespace kelv {

class Dialogs;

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

private:
    PrmEditorDeps deps_;
};

}  // namespace kelv
