#pragma once
// Page 4 "Настройка Программы": the configurator path, the wine program and prefix that start
// a Windows configurator (both empty: it is started natively), the test run's fields and button,
// the window state at start (RG1) and the auto-start box. Its controls are the program settings
// from the first tick to the close.

#include <QGroupBox>
#include <QWidget>
#include <string>
#include <vector>

#include "app/ProgramSettings.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kelv {

class Dialogs;

// A radio group with an item index: -1 while no item is selected.
class RadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    RadioGroup(const char* name, const QString& title, const QStringList& items,
               QWidget* parent = nullptr);
    int ItemIndex() const;
    // An index outside the items selects none.
    void SetItemIndex(int index);

  private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

class SettingsPage : public QWidget {
    Q_OBJECT
  public:
    SettingsPage(Dialogs& dialogs, QWidget* parent = nullptr);

    QLineEdit& Edit1Cexe() { return *edit1Cexe_; }
    QLineEdit& EditInit1C() { return *editInit1C_; }
    QLineEdit& EditPRM_test() { return *editPrmTest_; }
    QLineEdit& EditWine() { return *editWine_; }
    QLineEdit& EditWinePrefix() { return *editWinePrefix_; }
    RadioGroup& RG1() { return *rg1_; }
    QCheckBox& CheckBox100() { return *checkBox100_; }
    QLineEdit& EditWaitAfterExit() { return *editWaitAfterExit_; }
    QLineEdit& EditRunTimeLimit() { return *editRunTimeLimit_; }
    QLineEdit& EditOnFailure() { return *editOnFailure_; }

    // The controls as settings values, and back (LoadProgramSettings puts them here).
    ProgramSettingsValues Values() const;
    void Show(const ProgramSettingsValues& values);

    void SpeedButton5Click();           // pick the configurator
    void SpeedButton6Click();           // pick the test batch file
    void SpeedButtonWineClick();        // pick the wine program
    void SpeedButtonWinePrefixClick();  // pick the wine prefix folder
    void Button1Click();                // the test run
    void SpeedButtonOnFailureClick();   // pick the notice program

  private:
    Dialogs& dialogs_;
    QLineEdit* edit1Cexe_;
    QLineEdit* editInit1C_;
    QLineEdit* editPrmTest_;
    QLineEdit* editWine_;
    QLineEdit* editWinePrefix_;
    QToolButton* speedButton5_;
    QToolButton* speedButton6_;
    QToolButton* speedButtonWine_;
    QToolButton* speedButtonWinePrefix_;
    QPushButton* button1_;
    RadioGroup* rg1_;
    QCheckBox* checkBox100_;
    QLineEdit* editWaitAfterExit_;
    QLineEdit* editRunTimeLimit_;
    QLineEdit* editOnFailure_;
    QToolButton* speedButtonOnFailure_;
};

}  // namespace kelv
