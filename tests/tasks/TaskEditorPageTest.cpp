/*
 * Drives the task profile editor through its real widgets, looked up by object name, and compares
 * what they show with what the profile files hold. A typical test writes a profile into a
 * temporary TASK folder, selects it, presses Edit, changes fields, and then saves or cancels.
 * Dialog answers are scripted and must be queued before the click that opens the dialog; the boxes
 * shown are recorded for checking. Literals are UTF-8, while the files and the paths given to the
 * page are Windows-1251, so helpers convert in both directions.
 */
#include "tasks/ui/TaskEditorPage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "platform/widgets/RadioColumns.h"
#include "support/Ini.h"
#include "tasks/TaskProfile.h"
#include "testsupport/EditorTestHelpers.h"
#include "testsupport/ManualClock.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/ReadOnlyFile.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Widgets.h"

namespace kelv {
namespace {

using test::click;
using test::control;
using test::Exists;
using test::ReadFile;
using test::Utf8;
using test::WriteFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The nine controls that follow the mode.
const char* const kEditable[] = {"CheckBox55_1", "CheckBox55_2",    "EditComment55",
                                 "Edit1C_prm55", "Edit1C_ini55",    "RG1_55",
                                 "EditPrefix55", "ListKelvtask_55", "SpeedButton11"};

// GoogleTest builds a new fixture for each test, so no folder, queued answer or page state passes
// from one test to the next.
class TaskEditorPageTest : public ::testing::Test {
  protected:
    TaskEditorPageTest() {
        test::MakeFolder(folder / "TASK");
        test::MakeFolder(folder / "PRM");
        // This path comes back, in quotes, at the start of the CommandLine value that a save
        // writes.
        edit1Cexe.setText(QStringLiteral("/opt/1C/1cv7s.exe"));
        page =
            std::make_unique<TaskEditorPage>(TaskEditorDeps{folder.cp1251(), dialogs, edit1Cexe});
        page->resize(620, 420);
        page->show();
        page->PointAt(taskDir());
    }

    std::string taskDir() const { return folder.cp1251() + "TASK/"; }
    // The same file has two spellings: taskFile() gives UTF-8 for the file system and the dialog
    // texts, taskPath() gives Windows-1251 for the page and the ini functions. Mixing them breaks
    // as soon as a name has Russian letters.
    std::string taskFile(const std::string& utf8Name) const {
        return folder / ("TASK/" + utf8Name);
    }
    std::string taskPath(const std::string& utf8Name) const {
        return Utf8ToCp1251(taskFile(utf8Name));
    }
    // A profile file written by hand (UTF-8 text stored as Windows-1251).
    void writeProfile(const std::string& utf8Name, const std::string& utf8Text) {
        WriteFile(taskFile(utf8Name), Utf8ToCp1251(utf8Text));
        // Pointing the page at the folder again makes it list the file just written.
        page->PointAt(taskDir());
    }
    void select(const std::string& utf8Name) {
        // A failed ASSERT leaves only this helper, not the test that called it, so later failures
        // in that test may merely follow from this one.
        ASSERT_TRUE(test::ClickEntry(list(), utf8Name)) << utf8Name;
    }
    // Buh.ini (kBuh) written, selected and opened for editing.
    void editBuh();
    std::string stored(const std::string& utf8Name, const char* section, const std::string& key) {
        return Cp1251ToUtf8(IniReadStr(taskPath(utf8Name), section, key, "<none>"));
    }
    QListWidget& list() { return control<QListWidget>(*page, "ListFiles55"); }
    QListWidget& weekdays() { return control<QListWidget>(*page, "ListKelvtask_55"); }
    QLineEdit& edit(const char* name) { return control<QLineEdit>(*page, name); }
    QCheckBox& check(const char* name) { return control<QCheckBox>(*page, name); }
    std::string mark() { return Utf8(control<QLabel>(*page, "Label1ExecTask").text()); }
    bool enabled(const char* name) { return control<QWidget>(*page, name).isEnabled(); }
    std::string row(int i) { return Utf8(weekdays().item(i)->text()); }
    bool ticked(int i) { return weekdays().item(i)->checkState() == Qt::Checked; }
    // Double-clicks a weekday row with the mouse.
    void doubleClickRow(int i) {
        QListWidget& rows = weekdays();
        // visualItemRect() answers in viewport coordinates, so the mouse events go to the viewport
        // and not to the list itself.
        const QPoint at = rows.visualItemRect(rows.item(i)).center();
        // The plain click makes the row current before the double click arrives.
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rows.viewport(), Qt::LeftButton, {}, at);
    }

    // Members are built in the order they are declared. This one comes first because a
    // QApplication must exist before any widget, and edit1Cexe is one. The page comes last, so it
    // is destroyed before the dialogs and the line edit it was given.
    struct Application {
        Application() { test::EnsureApplication(); }
    } application;
    test::ManualClock clock{"31.03.2003 10:00:00"};
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    QLineEdit edit1Cexe;
    std::unique_ptr<TaskEditorPage> page;
};

// The values are untidy on purpose for the tests: the path has quotes and blanks around it, Active
// is a Russian word, Time3 lacks its zeros, Time6 is no time of day, and the keys for days 2, 4, 5
// and 7 are absent.
const char* const kBuh =
    "[COMMON]\r\nComment=Бухгалтерия, основная база\r\nINI-string=/D /N /P\r\n"
    "PRM-file= \"/srv/PRM/Buh.prm\" \r\nActive=ДА\r\nInsertDateInFileName=0\r\n"
    "PrefixIfInsertDate=Buh_\r\nControlMode=3\r\n[TIME-EXEC]\r\nTime1=22:30\r\nTime3=9:5\r\n"
    "Time6=25:00\r\n[ACTION]\r\nDateLastExec=27.03.2003\r\n";

// The order is fixed: the file must be listed before it can be selected, and Edit stays disabled
// until a profile has been selected.
void TaskEditorPageTest::editBuh() {
    writeProfile("Buh.ini", kBuh);
    select("Buh.ini");
    click(*page, "SB_Edit55");
}

TEST_F(TaskEditorPageTest, StartsInViewModeWithItsInitialTexts) {
    EXPECT_EQ(mark(), "...");
    EXPECT_EQ(Utf8(edit("Edit1C_ini55").text()), "/D /N /P");
    EXPECT_EQ(page->ControlModeIndex(), 0);
    EXPECT_TRUE(enabled("ListFiles55"));
    EXPECT_TRUE(enabled("SB_New55"));
    // Edit needs a loaded profile, and Save and Esc need edit mode, so at the start New is the
    // only one of the four that can be pressed.
    EXPECT_FALSE(enabled("SB_Edit55"));
    EXPECT_FALSE(enabled("SB_Save55"));
    EXPECT_FALSE(enabled("SB_Esc55"));
    EXPECT_TRUE(enabled("Label1ExecTask"));
    for (const char* name : kEditable) EXPECT_FALSE(enabled(name)) << name;
    // Before a profile is loaded the row ends at the bar. Afterwards a space follows it even when
    // the day has no time, as in "Вторник      | ".
    EXPECT_EQ(row(0), "Понедельник  |");
    EXPECT_EQ(row(6), "Воскресенье  |");
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(ticked(i));
    EXPECT_EQ(Utf8(control<QGroupBox>(*page, "GroupBox7").title()), "Список Баз Данных : ");
    EXPECT_EQ(Utf8(control<QLabel>(*page, "Label11").text()), " День недели    | Время");
}

TEST(RadioGroupCell, FillsColumnByColumn) {
    struct Case {
        int item, count, columns, row, column;
    };
    // A column holds count / columns items, rounded up. Five items in three columns give two rows,
    // so item 4 lands in row 0 of column 2. Two items in three columns give one row, so item 1 is
    // in column 1. Zero columns must still give a valid cell.
    const Case cases[] = {
        {0, 5, 3, 0, 0}, {1, 5, 3, 1, 0}, {2, 5, 3, 0, 1}, {3, 5, 3, 1, 1}, {4, 5, 3, 0, 2},
        {2, 3, 1, 2, 0}, {1, 2, 3, 0, 1}, {5, 6, 2, 2, 1}, {0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const RadioCell cell = RadioGroupCell(c.item, c.count, c.columns);
        EXPECT_EQ(cell.row, c.row) << c.item << " of " << c.count << " in " << c.columns;
        EXPECT_EQ(cell.column, c.column) << c.item << " of " << c.count << " in " << c.columns;
    }
}

TEST_F(TaskEditorPageTest, ControlModesFillTheirThreeColumnsColumnByColumn) {
    auto& group = control<QGroupBox>(*page, "RG1_55");
    auto* grid = qobject_cast<QGridLayout*>(group.layout());
    // The cast gives null when the layout is of another kind, and the loop below would then use a
    // null pointer.
    ASSERT_NE(grid, nullptr);
    const int expected[5][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}};
    for (int i = 0; i < 5; ++i) {
        const std::string name = "RG1_55_" + std::to_string(i);
        auto& radio = control<QRadioButton>(*page, name.c_str());
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(&radio), &row, &column, &rows, &columns);
        EXPECT_EQ(row, expected[i][0]) << name;
        EXPECT_EQ(column, expected[i][1]) << name;
    }
    // On screen too: the second item under the first, the third beside them.
    const auto& first = control<QRadioButton>(*page, "RG1_55_0");
    EXPECT_EQ(control<QRadioButton>(*page, "RG1_55_1").x(), first.x());
    EXPECT_GT(control<QRadioButton>(*page, "RG1_55_2").x(), first.x());
}

TEST_F(TaskEditorPageTest, ListShowsProfilesSortedWithoutRegardToCase) {
    // The extension is matched in either case, so "c.INI" is listed while "notes.txt" is not.
    // ProfilePaths() follows the order of the list and keeps each name's own case.
    writeProfile("b.ini", "");
    writeProfile("A.ini", "");
    writeProfile("c.INI", "");
    writeProfile("notes.txt", "");
    EXPECT_THAT(test::EntriesOf(list()), ElementsAre("A.ini", "b.ini", "c.INI"));
    EXPECT_EQ(page->ProfilePaths(),
              (std::vector<std::string>{taskPath("A.ini"), taskPath("b.ini"), taskPath("c.INI")}));
}

TEST_F(TaskEditorPageTest, ClickOnAProfileLoadsItAndSwitchesEditOn) {
    writeProfile("Buh.ini", kBuh);
    select("Buh.ini");
    EXPECT_EQ(page->CurrentProfile(), taskPath("Buh.ini"));
    EXPECT_TRUE(enabled("SB_Edit55"));
    EXPECT_EQ(mark(), "27.03.2003");
    EXPECT_EQ(Utf8(edit("EditComment55").text()), "Бухгалтерия, основная база");
    EXPECT_EQ(Utf8(edit("Edit1C_prm55").text()), "/srv/PRM/Buh.prm");
    EXPECT_EQ(Utf8(edit("EditPrefix55").text()), "Buh_");
    EXPECT_TRUE(check("CheckBox55_1").isChecked());
    EXPECT_FALSE(check("CheckBox55_2").isChecked());
    EXPECT_EQ(page->ControlModeIndex(), 3);
    EXPECT_EQ(row(0), "Понедельник  | 22:30");
    EXPECT_EQ(row(0).size(), std::string("Понедельник  | 22:30").size());
    EXPECT_TRUE(ticked(0));
    // The file has 9:5, and the row shows it padded to 09:05. Day names are filled up to 13
    // characters, which keeps the bars in one column.
    EXPECT_EQ(row(2), "Среда        | 09:05");
    EXPECT_TRUE(ticked(2));
    // 25:00 is not a valid time, so the row looks just like that of a day whose key is absent: no
    // time and no tick.
    EXPECT_EQ(row(5), "Суббота      | ");
    EXPECT_FALSE(ticked(5));
    EXPECT_EQ(row(1), "Вторник      | ");
    // Still view mode.
    for (const char* name : kEditable) EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(TaskEditorPageTest, ActiveBoxIsRedWithYellowTextWhileTicked) {
    writeProfile("Buh.ini", kBuh);
    select("Buh.ini");
    QCheckBox& active = check("CheckBox55_1");
    EXPECT_EQ(active.palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(active.palette().color(QPalette::WindowText), QColor(Qt::yellow));
    // click() does nothing on a disabled button, so the box can be toggled only after Edit.
    click(*page, "SB_Edit55");
    active.click();
    EXPECT_FALSE(active.isChecked());
    // The unticked colours come from the surrounding palette, so the test asks only that they
    // differ from the alarm colours.
    EXPECT_NE(active.palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_NE(active.palette().color(QPalette::WindowText), QColor(Qt::yellow));
    active.click();
    EXPECT_EQ(active.palette().color(QPalette::Window), QColor(Qt::red));
}

TEST_F(TaskEditorPageTest, EditEnablesTheFieldsAndLocksTheList) {
    editBuh();
    for (const char* name : kEditable) EXPECT_TRUE(enabled(name)) << name;
    // While a profile is being edited the list is locked, so another selection cannot replace the
    // fields before Save or Esc.
    EXPECT_FALSE(enabled("ListFiles55"));
    EXPECT_FALSE(enabled("SB_New55"));
    EXPECT_FALSE(enabled("SB_Edit55"));
    EXPECT_TRUE(enabled("SB_Save55"));
    EXPECT_TRUE(enabled("SB_Esc55"));
    click(*page, "SB_Esc55");
    for (const char* name : kEditable) EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("ListFiles55"));
    EXPECT_TRUE(enabled("SB_New55"));
    // Esc returns to view mode with the profile still loaded, which is why Edit is available
    // again.
    EXPECT_TRUE(enabled("SB_Edit55"));
    EXPECT_FALSE(enabled("SB_Save55"));
    EXPECT_FALSE(enabled("SB_Esc55"));
}

TEST_F(TaskEditorPageTest, SaveWritesTheWholeProfileAndShowsWhatTheFileHolds) {
    editBuh();
    // Save cuts the outer blanks and quotes from this path, and writes "_" for the prefix emptied
    // on the next line.
    edit("Edit1C_prm55").setText(QStringLiteral(" \"/srv/PRM/Other.prm\" "));
    edit("EditPrefix55").clear();
    edit("Edit1C_ini55").setText(QStringLiteral("/D\"/base\" /NAdmin /Psecret"));
    edit("EditComment55").setText(ToQt(Ru("  Склад  ")));
    control<QRadioButton>(*page, "RG1_55_1").click();
    weekdays().item(4)->setCheckState(Qt::Checked);  // a tick by hand is not a time
    click(*page, "SB_Save55");

    // The fields now show the values as stored, not as typed, and the tick set by hand is gone
    // because that day has no time.
    EXPECT_EQ(Utf8(edit("Edit1C_prm55").text()), "/srv/PRM/Other.prm");
    EXPECT_EQ(Utf8(edit("EditPrefix55").text()), "_");
    EXPECT_EQ(Utf8(edit("EditComment55").text()), "Склад");
    EXPECT_FALSE(ticked(4));
    EXPECT_TRUE(enabled("SB_Edit55"));
    EXPECT_FALSE(enabled("SB_Save55"));
    for (const char* name : kEditable) EXPECT_FALSE(enabled(name)) << name;

    EXPECT_EQ(stored("Buh.ini", "COMMON", "PRM-file"), "/srv/PRM/Other.prm");
    // The file keeps the path in quotes. The check above cannot show it, because reading the key
    // removes them.
    EXPECT_THAT(ReadFile(taskFile("Buh.ini")), HasSubstr("PRM-file=\"/srv/PRM/Other.prm\"\r\n"));
    EXPECT_EQ(stored("Buh.ini", "COMMON", "PrefixIfInsertDate"), "_");
    EXPECT_EQ(stored("Buh.ini", "COMMON", "Active"), "1");
    EXPECT_EQ(stored("Buh.ini", "COMMON", "InsertDateInFileName"), "0");
    EXPECT_EQ(stored("Buh.ini", "COMMON", "ControlMode"), "1");
    EXPECT_EQ(stored("Buh.ini", "TIME-EXEC", "Time1"), "22:30");
    // Saving rewrites all the times from the rows, so 9:5 becomes 09:05 and the invalid 25:00 of
    // Time6 becomes empty.
    EXPECT_EQ(stored("Buh.ini", "TIME-EXEC", "Time3"), "09:05");
    EXPECT_EQ(stored("Buh.ini", "TIME-EXEC", "Time5"), "");
    EXPECT_EQ(stored("Buh.ini", "TIME-EXEC", "Time6"), "");
    EXPECT_EQ(stored("Buh.ini", "ACTION", "DateLastExec"), "27.03.2003");
    // As the file holds it: a preview that begins and ends with a quote reads back without them.
    const std::string file = ReadFile(taskFile("Buh.ini"));
    // The text is cut from this key on, so that a match in an earlier key such as INI-string
    // cannot decide the checks below. If the key is absent, substr() throws and the test fails.
    const std::string commandLine = file.substr(file.find("CommandLine="));
    // The command line shows the password as /P****, whatever its length, and the PRM path inside
    // it is the cleaned one.
    EXPECT_THAT(commandLine, HasSubstr("=\"/opt/1C/1cv7s.exe\" CONFIG /D\"/base\" /NAdmin /P**** "
                                       "/@\" \"/srv/PRM/Other.prm\" \"\r\n"));
    EXPECT_THAT(commandLine, ::testing::Not(HasSubstr("secret")));
    EXPECT_THAT(commandLine, HasSubstr("/@\""));
}

TEST_F(TaskEditorPageTest, CancelRestoresTheStoredValues) {
    editBuh();
    edit("EditComment55").setText(QStringLiteral("changed"));
    check("CheckBox55_1").click();
    control<QRadioButton>(*page, "RG1_55_0").click();
    // The answer is queued first, because the call on the next line asks for confirmation at once.
    dialogs.answerConfirm(true);
    page->Label1ExecTaskDblClick();
    EXPECT_EQ(mark(), "");
    // Clearing the mark changed only the page. Esc loads the profile again, which brings back the
    // date along with the other fields.
    click(*page, "SB_Esc55");
    EXPECT_EQ(Utf8(edit("EditComment55").text()), "Бухгалтерия, основная база");
    EXPECT_TRUE(check("CheckBox55_1").isChecked());
    EXPECT_EQ(page->ControlModeIndex(), 3);
    EXPECT_EQ(mark(), "27.03.2003");
    EXPECT_EQ(stored("Buh.ini", "COMMON", "Comment"), "Бухгалтерия, основная база");
}

TEST_F(TaskEditorPageTest, LastLaunchMarkIsClearedOnlyInEditModeAfterConfirmation) {
    writeProfile("Buh.ini", kBuh);
    select("Buh.ini");
    QLabel& label = control<QLabel>(*page, "Label1ExecTask");
    // The label is enabled in view mode too, so the double click does reach it; the page itself
    // has to ignore it.
    QTest::mouseDClick(&label, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(mark(), "27.03.2003");

    click(*page, "SB_Edit55");
    dialogs.answerConfirm(false);
    QTest::mouseDClick(&label, Qt::LeftButton);
    EXPECT_THAT(dialogs.texts("confirm"),
                ElementsAre("Вы уверены, что желаете снять отметку о дате выполнения задания ?"));
    EXPECT_EQ(mark(), "27.03.2003");
    dialogs.answerConfirm(true);
    QTest::mouseDClick(&label, Qt::LeftButton);
    EXPECT_EQ(mark(), "");
    click(*page, "SB_Save55");
    // The cleared mark is stored as an empty value, and the key itself remains.
    EXPECT_EQ(stored("Buh.ini", "ACTION", "DateLastExec"), "");
    EXPECT_EQ(mark(), "");
}

TEST_F(TaskEditorPageTest, TimePromptAcceptsTypedFormsAndReportsRejectedOnes) {
    struct Case {
        const char* answer;
        const char* time;     // the row's time afterwards
        const char* message;  // the box shown, or "" for none
    };
    // Any character may stand between hours and minutes, and both are padded to two digits, so
    // "7ж5" gives 07:05. Seconds are kept when valid. The rows share one page: "24:00" starts from
    // the 08:00 left by the case before it and ends empty, so a rejected answer also clears the
    // day. For "12:30:75" the message names only "12:30".
    const Case cases[] = {
        {"7:5", "07:05", ""},
        {"7.5", "07:05", ""},
        {"7-05", "07:05", ""},
        {"7 5", "07:05", ""},
        {"7ж5", "07:05", ""},
        {"23;59", "23:59", ""},
        {"12:30:15", "12:30:15", ""},
        {" 8:00 ", "08:00", ""},
        {"24:00", "", "Некорректная дата = 24:00"},
        {"12:30:75", "", "Некорректная дата = 12:30"},
        {"abc", "", "Некорректная дата = abc"},
        {"", "", "Некорректная дата = "},
    };
    editBuh();
    for (const Case& c : cases) {
        // Without this the boxes of earlier cases would still be in the record, and the checks on
        // its first entry would look at the wrong prompt.
        dialogs.shown.clear();
        weekdays().setCurrentRow(1);
        dialogs.answerInput(std::string(c.answer));
        page->ListKelvtask_55DblClick();
        ASSERT_FALSE(dialogs.texts("input").empty()) << c.answer;
        // The recorded prompt ends with the proposed time, which is whatever the previous case
        // left in the row. Cutting at the last " | " leaves the constant part.
        EXPECT_EQ(dialogs.texts("input")[0].substr(0, dialogs.texts("input")[0].rfind(" | ")),
                  "Время запуска | Введите (чч:мм)");
        EXPECT_EQ(row(1), std::string("Вторник      | ") + c.time) << c.answer;
        EXPECT_EQ(ticked(1), *c.time != 0) << c.answer;
        if (*c.message)
            EXPECT_THAT(dialogs.texts("message"), ElementsAre(c.message)) << c.answer;
        else
            EXPECT_TRUE(dialogs.texts("message").empty()) << c.answer;
    }
}

TEST_F(TaskEditorPageTest, TimePromptProposesTheRowsTimeAndCancelKeepsIt) {
    editBuh();
    // nullopt stands for a cancelled prompt, which keeps the row; an empty string is a confirmed
    // answer, which clears it.
    dialogs.answerInput(std::nullopt);
    doubleClickRow(0);
    EXPECT_THAT(dialogs.texts("input"), ElementsAre("Время запуска | Введите (чч:мм) | 22:30"));
    EXPECT_EQ(row(0), "Понедельник  | 22:30");
    EXPECT_TRUE(ticked(0));
    dialogs.answerInput(std::nullopt);
    doubleClickRow(1);
    EXPECT_EQ(row(1), "Вторник      | ");
    EXPECT_FALSE(ticked(1));
    // A confirmed empty answer clears a day.
    dialogs.answerInput(std::string());
    doubleClickRow(0);
    EXPECT_EQ(row(0), "Понедельник  | ");
    EXPECT_FALSE(ticked(0));
}

TEST_F(TaskEditorPageTest, DoubleClickWithoutASelectedRowAsksNothing) {
    editBuh();
    // Row -1 means that no row is current, so there is no day to ask about.
    weekdays().setCurrentRow(-1);
    page->ListKelvtask_55DblClick();
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TaskEditorPageTest, ControlModeOutOfRangeShowsTheNearestItemAndIsSavedSo) {
    // The five modes have indexes 0 to 4. A stored 7 is shown as 4, a word counts as 0, and -5
    // becomes -1, which selects no button. Saving writes the limited value, so -5 turns into -1 in
    // the file.
    writeProfile("High.ini", "[COMMON]\r\nControlMode=7\r\n");
    writeProfile("Low.ini", "[COMMON]\r\nControlMode=-5\r\n");
    writeProfile("Word.ini", "[COMMON]\r\nControlMode=two\r\n");
    select("High.ini");
    EXPECT_EQ(page->ControlModeIndex(), 4);
    select("Word.ini");
    EXPECT_EQ(page->ControlModeIndex(), 0);
    select("Low.ini");
    EXPECT_EQ(page->ControlModeIndex(), -1);
    click(*page, "SB_Edit55");
    click(*page, "SB_Save55");
    EXPECT_EQ(stored("Low.ini", "COMMON", "ControlMode"), "-1");
}

TEST_F(TaskEditorPageTest, PrmPickerOpensWithTheFieldAndThePrmFilter) {
    editBuh();
    dialogs.answerOpenFile(std::nullopt);
    click(*page, "SpeedButton11");
    EXPECT_EQ(Utf8(edit("Edit1C_prm55").text()), "/srv/PRM/Buh.prm");
    dialogs.answerOpenFile(std::string("/srv/PRM/Склад.prm"));
    click(*page, "SpeedButton11");
    EXPECT_THAT(dialogs.openFileFilters, ElementsAre(5, 5));
    // The second call still proposes Buh.prm, because cancelling the first left the field alone.
    EXPECT_THAT(dialogs.openFileNames, ElementsAre("/srv/PRM/Buh.prm", "/srv/PRM/Buh.prm"));
    EXPECT_EQ(Utf8(edit("Edit1C_prm55").text()), "/srv/PRM/Склад.prm");
}

TEST_F(TaskEditorPageTest, NewProposesAFreeName) {
    // Both prompts are cancelled, as only the proposed name matters. With Kelvtask and Kelvtask-1
    // taken, the next free name is Kelvtask-2; it is proposed without its extension.
    dialogs.answerInput(std::nullopt);
    click(*page, "SB_New55");
    writeProfile("Kelvtask.ini", "");
    writeProfile("Kelvtask-1.ini", "");
    dialogs.answerInput(std::nullopt);
    click(*page, "SB_New55");
    EXPECT_THAT(dialogs.texts("input"),
                ElementsAre("Новое задание запуска 1С | Введите имя файла | Kelvtask",
                            "Новое задание запуска 1С | Введите имя файла | Kelvtask-2"));
    EXPECT_FALSE(Exists(taskFile("Kelvtask-2.ini")));
}

TEST_F(TaskEditorPageTest, NewRightAfterStartWritesThePagesInitialTexts) {
    dialogs.answerInput(std::string("Buh"));
    click(*page, "SB_New55");
    ASSERT_TRUE(Exists(taskFile("Buh.ini")));
    // New writes every key, with all seven times present but empty. The init string and the mark
    // "..." are the texts the page starts with.
    EXPECT_EQ(ReadFile(taskFile("Buh.ini")),
              "[COMMON]\r\nComment=\r\nINI-string=/D /N /P\r\nPRM-file=\"\"\r\nActive=0\r\n"
              "InsertDateInFileName=1\r\nPrefixIfInsertDate=_\r\nControlMode=0\r\n"
              "[TIME-EXEC]\r\nTime1=\r\nTime2=\r\nTime3=\r\nTime4=\r\nTime5=\r\nTime6=\r\n"
              "Time7=\r\n[ACTION]\r\nCommandLine=\r\nDateLastExec=...\r\n");
    // View mode, the new profile loaded and selected; Edit keeps its state.
    EXPECT_EQ(page->CurrentProfile(), taskPath("Buh.ini"));
    ASSERT_NE(list().currentItem(), nullptr);
    EXPECT_EQ(Utf8(list().currentItem()->text()), "Buh.ini");
    // New leaves the Edit button as it was: disabled here because no profile had been selected
    // before, although one is loaded now.
    EXPECT_FALSE(enabled("SB_Edit55"));
    EXPECT_TRUE(enabled("SB_New55"));
    EXPECT_FALSE(enabled("SB_Save55"));
    EXPECT_EQ(mark(), "...");
    EXPECT_TRUE(dialogs.texts("message").empty());
}

TEST_F(TaskEditorPageTest, NewAfterViewingAProfileKeepsItsInitStringPrefixAndMark) {
    writeProfile("Buh.ini", kBuh);
    select("Buh.ini");
    dialogs.answerInput(std::string("Sklad"));
    click(*page, "SB_New55");
    // New resets the comment, both check boxes and the times, but takes the init string, the
    // prefix and the mark from whatever the page showed. Hence the launch date of Buh.ini appears
    // in a profile that was never launched.
    EXPECT_EQ(stored("Sklad.ini", "COMMON", "INI-string"), "/D /N /P");
    EXPECT_EQ(stored("Sklad.ini", "COMMON", "PrefixIfInsertDate"), "Buh_");
    EXPECT_EQ(stored("Sklad.ini", "ACTION", "DateLastExec"), "27.03.2003");
    EXPECT_EQ(stored("Sklad.ini", "COMMON", "Comment"), "");
    EXPECT_EQ(stored("Sklad.ini", "COMMON", "Active"), "0");
    EXPECT_EQ(stored("Sklad.ini", "COMMON", "InsertDateInFileName"), "1");
    EXPECT_EQ(stored("Sklad.ini", "TIME-EXEC", "Time1"), "");
    EXPECT_TRUE(enabled("SB_Edit55"));  // Edit keeps its state
    EXPECT_EQ(page->CurrentProfile(), taskPath("Sklad.ini"));
    // The profile shown before is untouched.
    EXPECT_EQ(stored("Buh.ini", "TIME-EXEC", "Time1"), "22:30");
}

TEST_F(TaskEditorPageTest, NewCutsTheAnswerToAFileNameInTheTaskFolder) {
    // Each answer has to end up as a plain file name inside TASK, given by the stem of its case.
    // The paths checked after the loop lie where a folder part left in the answer would have led.
    for (const test::NewFileCase& c : test::kNewFileCases) {
        const std::string created = std::string(c.stem) + ".ini";
        dialogs.answerInput(std::string(c.answer));
        click(*page, "SB_New55");
        EXPECT_TRUE(Exists(taskFile(created))) << c.answer;
        EXPECT_EQ(page->CurrentProfile(), taskPath(created)) << c.answer;
    }
    for (const std::string& escape : test::NewFileEscapes(folder.path()))
        EXPECT_FALSE(Exists(escape + ".ini")) << escape;
    // A taken name brings up a message, so an empty record also shows that no two cases gave the
    // same file name.
    EXPECT_TRUE(dialogs.texts("message").empty());
    EXPECT_TRUE(dialogs.texts("error").empty());
}

TEST_F(TaskEditorPageTest, NewWithATakenNameNumbersItAndSaysSo) {
    writeProfile("Buh.ini", kBuh);
    dialogs.answerInput(std::string("Buh"));
    click(*page, "SB_New55");
    EXPECT_TRUE(Exists(taskFile("Buh-1.ini")));
    EXPECT_THAT(
        dialogs.texts("message"),
        ElementsAre("Файл с таким именем уже есть. Имя файла изменено : " + taskFile("Buh-1.ini")));
    EXPECT_EQ(stored("Buh.ini", "COMMON", "Comment"), "Бухгалтерия, основная база");
    EXPECT_EQ(page->CurrentProfile(), taskPath("Buh-1.ini"));
}

TEST_F(TaskEditorPageTest, NewWithANameTheFileSystemRefusesShowsTheWriteErrorOnce) {
    writeProfile("Buh.ini", kBuh);
    select("Buh.ini");
    // 300 characters exceed the 255 bytes that common Linux file systems allow for one name, so
    // creating the file fails although the folder is writable.
    const std::string longName(300, 'x');
    dialogs.answerInput(longName);
    click(*page, "SB_New55");
    const auto errors = dialogs.texts("error");
    // This must be an ASSERT, since the lines below read errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Unable to write to "));
    EXPECT_THAT(errors[0], HasSubstr(longName));
    // Nothing lost: the profile shown before is untouched and still listed; the page keeps
    // the values New set and stays in view mode.
    EXPECT_EQ(ReadFile(taskFile("Buh.ini")), Utf8ToCp1251(kBuh));
    EXPECT_THAT(test::EntriesOf(list()), ElementsAre("Buh.ini"));
    // The fields were reset before the write was tried, and the failure does not bring the old
    // values back.
    EXPECT_FALSE(check("CheckBox55_1").isChecked());
    EXPECT_TRUE(check("CheckBox55_2").isChecked());
    EXPECT_EQ(Utf8(edit("EditComment55").text()), "");
    EXPECT_TRUE(enabled("SB_New55"));
    EXPECT_FALSE(enabled("SB_Save55"));
}

// The launcher records a start while the page shows the profile.
TEST_F(TaskEditorPageTest, SaveKeepsALaunchRecordedAfterTheLoad) {
    editBuh();
    edit("EditComment55").setText(QStringLiteral("edited"));
    // The date goes straight into the file, behind the page, which still shows 27.03.2003. Save
    // has to notice that the stored date changed since the load and keep it, or the launch would
    // be forgotten.
    profile::WriteDateLastExec(taskPath("Buh.ini"), "31.03.2003");
    click(*page, "SB_Save55");
    EXPECT_EQ(stored("Buh.ini", "ACTION", "DateLastExec"), "31.03.2003");
    EXPECT_EQ(stored("Buh.ini", "COMMON", "Comment"), "edited");
    EXPECT_EQ(mark(), "31.03.2003");
}

TEST_F(TaskEditorPageTest, SaveWritesAClearedMarkEvenAfterALaunch) {
    editBuh();
    dialogs.answerConfirm(true);
    // A mark cleared by the user wins over a launch recorded later. Without this step the file's
    // newer date would be kept, as in the test before.
    page->Label1ExecTaskDblClick();
    profile::WriteDateLastExec(taskPath("Buh.ini"), "31.03.2003");
    click(*page, "SB_Save55");
    EXPECT_EQ(stored("Buh.ini", "ACTION", "DateLastExec"), "");
}

TEST_F(TaskEditorPageTest, SaveWithoutALaunchWritesThePagesMark) {
    writeProfile("Buh.ini", kBuh);
    // The mark "..." is not a date, yet it must survive a load and a save unchanged.
    writeProfile("Old.ini", "[ACTION]\r\nDateLastExec=...\r\n");
    select("Buh.ini");
    click(*page, "SB_Edit55");
    click(*page, "SB_Save55");
    EXPECT_EQ(stored("Buh.ini", "ACTION", "DateLastExec"), "27.03.2003");
    select("Old.ini");
    click(*page, "SB_Edit55");
    click(*page, "SB_Save55");
    EXPECT_EQ(stored("Old.ini", "ACTION", "DateLastExec"), "...");
}

TEST_F(TaskEditorPageTest, CancelAndSaveOnARemovedProfile) {
    editBuh();
    // The file vanishes while the page is in edit mode, so Esc finds nothing to load: the comment,
    // the mark and the Active box go blank.
    std::filesystem::remove(taskFile("Buh.ini"));
    click(*page, "SB_Esc55");
    EXPECT_EQ(mark(), "");
    EXPECT_EQ(Utf8(edit("EditComment55").text()), "");
    EXPECT_FALSE(check("CheckBox55_1").isChecked());
    // The prefix and the rows keep what they showed.
    EXPECT_EQ(Utf8(edit("EditPrefix55").text()), "Buh_");
    EXPECT_EQ(row(0), "Понедельник  | 22:30");
    click(*page, "SB_Edit55");
    click(*page, "SB_Save55");
    // Save creates the file again from the page, so the times and the prefix that stayed on screen
    // are not lost.
    EXPECT_EQ(stored("Buh.ini", "TIME-EXEC", "Time1"), "22:30");
    EXPECT_EQ(stored("Buh.ini", "COMMON", "PrefixIfInsertDate"), "Buh_");
}

TEST_F(TaskEditorPageTest, ClickOnAnEntryWhoseFileIsGoneChangesNothing) {
    writeProfile("Buh.ini", kBuh);
    writeProfile("Gone.ini", "[COMMON]\r\nComment=gone\r\n");
    select("Buh.ini");
    // The folder is not listed again after the removal, so the entry is still there to be clicked.
    std::filesystem::remove(taskFile("Gone.ini"));
    select("Gone.ini");
    // The current profile must not move to the missing file, or a later Edit and Save would write
    // these fields under the wrong name.
    EXPECT_EQ(page->CurrentProfile(), taskPath("Buh.ini"));
    EXPECT_EQ(Utf8(edit("EditComment55").text()), "Бухгалтерия, основная база");
}

TEST_F(TaskEditorPageTest, RefusedSaveOfAReadOnlyProfileShowsTheErrorOnceAndKeepsTheEdit) {
    editBuh();
    edit("EditComment55").setText(QStringLiteral("edited"));
    const std::string old = ReadFile(taskFile("Buh.ini"));
    {
        // Only the file is read-only here, not its folder. The block ends the mount early, so that
        // the checks after it and the final Esc run on a writable file.
        test::ReadOnlyMountHere readOnly(taskFile("Buh.ini"));
        if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
        click(*page, "SB_Save55");
        EXPECT_THAT(dialogs.texts("error"),
                    ElementsAre("Unable to write to " + taskFile("Buh.ini")));
        EXPECT_EQ(ReadFile(taskFile("Buh.ini")), old);
        // Still in edit mode with the typed values, so the user can cancel.
        EXPECT_TRUE(enabled("SB_Save55"));
        EXPECT_TRUE(enabled("EditComment55"));
        EXPECT_EQ(Utf8(edit("EditComment55").text()), "edited");
    }
    EXPECT_EQ(ReadFile(taskFile("Buh.ini")), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "TASK"),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left behind
    click(*page, "SB_Esc55");
    EXPECT_EQ(Utf8(edit("EditComment55").text()), "Бухгалтерия, основная база");
}

TEST_F(TaskEditorPageTest, SaveOnAReadOnlyMountSkipsEveryWriteWithoutAMessage) {
    editBuh();
    edit("EditComment55").setText(QStringLiteral("edited"));
    const std::string old = ReadFile(taskFile("Buh.ini"));
    // Here the whole folder is read-only, and the outcome differs from that of a single read-only
    // file: no box appears and the page leaves edit mode. The mount is a local object, so it is
    // gone before the fixture removes its folder.
    test::ReadOnlyMountHere readOnly(folder / "TASK");
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    click(*page, "SB_Save55");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(ReadFile(taskFile("Buh.ini")), old);
    // View mode, showing what the file holds.
    EXPECT_FALSE(enabled("SB_Save55"));
    // The typed comment is dropped, because the page shows the stored profile again.
    EXPECT_EQ(Utf8(edit("EditComment55").text()), "Бухгалтерия, основная база");
}

}  // namespace
}  // namespace kelv
