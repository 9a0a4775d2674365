/*
 * Drives the batch file page through its own widgets and checks both what the controls show and
 * what ends up in the .prm file on disk. The fixture gives a test its own temporary folder with
 * PRM and ZIP in it, a page opened on PRM, and scripted dialogs whose answers must be queued
 * before the click that asks for them. The usual path is to write a file, refresh the list, select
 * the entry, press Edit, then save or cancel; Edit is off until a file has been selected. Literals
 * are UTF-8 while the page's paths and the file contents are CP1251, hence the conversions around
 * many comparisons.
 */
#include "prm/ui/PrmEditorPage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "platform/widgets/FolderListBox.h"
#include "support/Ini.h"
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

// Controls that choose or create a file. They are on in view mode and off in edit mode, the
// reverse of EditorControls().
const char* const kBrowsers[] = {"SB_New", "DriveComboBox1", "DirectoryListBox1", "ListFiles",
                                 "SpeedButton1"};

// The names come from the page's own table of keys, so a value added there is covered by the mode
// tests without a change here. The three pickers are added by hand because they have no key.
std::vector<std::string> EditorControls() {
    std::vector<std::string> names;
    for (const prm::ValueKey& key : prm::ValueKeys()) names.push_back(key.control);
    for (const char* picker : {"SpeedButton2", "SpeedButton3", "SpeedButton4"})
        names.push_back(picker);
    return names;
}

// UTF-8 text, to be converted before it is compared with file bytes. UnloadToFile has surplus
// quotes and a blank at its ends, which loading strips to /srv/ZIP/u.zip, and Pack uses a word
// instead of 1. Keys that are left out, such as Reconstruct, load as their defaults.
const char* const kStored =
    "[GENERAL]\r\nOutput=\"/srv/ZIP/report.log\"\r\nQuit=0\r\nCheckAndRepair=1\r\n"
    "[CheckAndRepair]\r\nPack=yes\r\nCreateForUnresolved=1\r\n"
    "[UnloadData]\r\nUnloadToFile=\"\"/srv/ZIP/u.zip\" \"\r\nPassword=Тайна\r\n"
    "[SaveData]\r\nSaveToFile=\"/srv/ZIP/c.zip\"\r\nFileList=*.dbf\r\n";

class PrmEditorPageTest : public ::testing::Test {
  protected:
    // The folders must exist before the page is asked for them: SpeedButton1Click moves the list
    // to PRM and reports an error when that folder is missing. The tag becomes part of the
    // temporary folder's name, which lets a derived fixture choose a path with blanks.
    explicit PrmEditorPageTest(const std::string& tag = "kelv") : folder(tag) {
        test::MakeFolder(folder / "PRM");
        test::MakeFolder(folder / "ZIP");
        page = std::make_unique<PrmEditorPage>(PrmEditorDeps{folder.cp1251(), dialogs});
        page->resize(620, 420);
        page->show();
        page->ShowFirstInnerPage();
        page->SpeedButton1Click();
    }

    // The same file in two encodings: prmFile gives the UTF-8 path for the test helpers and dialog
    // texts, prmPath the CP1251 path that the page and the INI reader work with.
    std::string prmFile(const std::string& utf8Name) const { return folder / ("PRM/" + utf8Name); }
    std::string prmPath(const std::string& utf8Name) const {
        return Utf8ToCp1251(prmFile(utf8Name));
    }
    // The program folder button is pressed again after writing, so that the list is read anew and
    // shows the file. This only lists it; select() is still needed to load it.
    void writePrm(const std::string& utf8Name, const std::string& utf8Text) {
        WriteFile(prmFile(utf8Name), Utf8ToCp1251(utf8Text));
        page->SpeedButton1Click();
    }
    // A failed ASSERT in a helper returns from the helper only. The calling test goes on, so a
    // missing entry can be followed by further failures.
    void select(const std::string& utf8Name) {
        ASSERT_TRUE(test::ClickEntry(files(), utf8Name)) << utf8Name;
    }
    // Buh.prm (kStored) written, selected and opened for editing.
    void editBuh() {
        writePrm("Buh.prm", kStored);
        select("Buh.prm");
        click(*page, "SB_Edit");
    }
    QListWidget& files() { return control<QListWidget>(*page, "ListFiles"); }
    QLineEdit& edit(const char* name) { return control<QLineEdit>(*page, name); }
    QCheckBox& check(const char* name) { return control<QCheckBox>(*page, name); }
    std::string re1() { return Utf8(control<QPlainTextEdit>(*page, "RE1").toPlainText()); }
    bool enabled(const std::string& name) {
        return control<QWidget>(*page, name.c_str()).isEnabled();
    }
    std::string stored(const std::string& utf8Name, const char* section, const char* key) {
        return Cp1251ToUtf8(IniReadStr(prmPath(utf8Name), section, key, "<none>"));
    }

    // Members are constructed in order of declaration, so this one stands first: no widget may be
    // created before the application object exists.
    struct Application {
        Application() { test::EnsureApplication(); }
    } application;
    // The page is not handed this clock, yet the file names made by New carry its date: 05.06.2023
    // appears as _05_06_2023.
    test::ManualClock clock{"05.06.2023 10:00:00"};
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    // Declared last so that it is destroyed first, while the dialogs and the folder it was built
    // with still exist.
    std::unique_ptr<PrmEditorPage> page;
};

// Checks the state the fixture leaves behind, with no file selected: browsing is possible, while
// Edit, Save, Cancel and the whole editor are off.
TEST_F(PrmEditorPageTest, StartsInViewModeInThePrmFolder) {
    EXPECT_EQ(control<FolderListBox>(*page, "DirectoryListBox1").Folder(),
              Utf8ToCp1251(folder / "PRM/"));
    EXPECT_EQ(control<QTabWidget>(*page, "TN2").currentIndex(), 0);
    for (const char* name : kBrowsers) EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("SB_Edit"));
    EXPECT_FALSE(enabled("SB_Save"));
    EXPECT_FALSE(enabled("SB_Esc"));
    for (const std::string& name : EditorControls()) EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(control<QPlainTextEdit>(*page, "RE1").isReadOnly());
    EXPECT_EQ(edit("EditPSW").echoMode(), QLineEdit::Password);
    QTabWidget& tn2 = control<QTabWidget>(*page, "TN2");
    ASSERT_EQ(tn2.count(), 4);
    EXPECT_EQ(tn2.tabText(1).toStdString(), "[CheckAndRepair]");
    EXPECT_EQ(Utf8(check("CheckBox1").text()),
              "Для неразрешенные ссылок создавать объект соотв. типа (отметить) или очистить "
              "ссылку(снять отметку)");
}

// Tests only that the program folder's path begins with the volume shown, for example "/" for a
// path under /tmp, so it does not depend on which volumes the machine has.
TEST_F(PrmEditorPageTest, DriveBoxShowsTheVolumeOfTheProgramFolder) {
    QComboBox& drives = control<QComboBox>(*page, "DriveComboBox1");
    ASSERT_GT(drives.count(), 0);
    const std::string drive = FromQt(drives.currentText());
    EXPECT_EQ(folder.cp1251().compare(0, drive.size(), drive), 0) << drive;
}

TEST_F(PrmEditorPageTest, ClickLoadsTheFileWithItsPasswordMaskedAndSwitchesEditOn) {
    writePrm("Buh.prm", kStored);
    select("Buh.prm");
    EXPECT_TRUE(enabled("SB_Edit"));
    // The view holds bare line feeds although the file has CR LF, so the expected text ends in \n
    // alone.
    EXPECT_THAT(re1(), HasSubstr("Password=****\n"));
    EXPECT_THAT(re1(), ::testing::Not(HasSubstr("Тайна")));
    EXPECT_THAT(re1(), HasSubstr("FileList=*.dbf"));
    EXPECT_EQ(Utf8(edit("EditFileReport").text()), "/srv/ZIP/report.log");
    // Stored as ""/srv/ZIP/u.zip" " in the file; the quotes and the blank at the ends are gone in
    // the editor.
    EXPECT_EQ(Utf8(edit("EditFileMove").text()), "/srv/ZIP/u.zip");
    EXPECT_EQ(Utf8(edit("EditPSW").text()), "Тайна");
    // The field holds the real password and masks only its display. The size counts characters,
    // not bytes: the five Cyrillic letters take ten bytes in UTF-8 but give five mask characters.
    EXPECT_EQ(edit("EditPSW").displayText().size(), 5);
    EXPECT_NE(edit("EditPSW").displayText(), edit("EditPSW").text());
    EXPECT_FALSE(check("CheckBox2").isChecked());  // Quit=0
    EXPECT_TRUE(check("CheckBox3").isChecked());
    EXPECT_TRUE(check("CheckBox13").isChecked());  // Pack=yes
    EXPECT_TRUE(check("CheckBox1").isChecked());   // CreateForUnresolved
    // Reconstruct is not in kStored, so its box shows the default, off.
    EXPECT_FALSE(check("CheckBox15").isChecked());

    // Another folder: the view is cleared and Edit off; the editor keeps its values.
    auto& folders = control<FolderListBox>(*page, "DirectoryListBox1");
    ASSERT_TRUE(folders.SetFolder(Utf8ToCp1251(folder / "ZIP/")));
    EXPECT_EQ(re1(), "");
    EXPECT_FALSE(enabled("SB_Edit"));
    EXPECT_EQ(Utf8(edit("EditFileReport").text()), "/srv/ZIP/report.log");
}

TEST_F(PrmEditorPageTest, AChangeOfDriveClearsTheViewAndSwitchesEditOff) {
    writePrm("Buh.prm", kStored);
    select("Buh.prm");
    ASSERT_TRUE(enabled("SB_Edit"));
    // The handler is called directly, so the test needs no second volume to switch to.
    page->DriveComboBox1Change();
    EXPECT_EQ(re1(), "");
    EXPECT_FALSE(enabled("SB_Edit"));
    EXPECT_EQ(Utf8(edit("EditFileReport").text()), "/srv/ZIP/report.log");
}

// Loading has to follow the current row, not just mouse clicks. The test relies on a.prm standing
// directly above b.prm, so that one press of Down reaches the second file.
TEST_F(PrmEditorPageTest, KeyboardSelectionLoadsTheFile) {
    writePrm("a.prm", "[GENERAL]\r\nOutput=\"/a.log\"\r\n");
    writePrm("b.prm", "[GENERAL]\r\nOutput=\"/b.log\"\r\n");
    select("a.prm");
    EXPECT_EQ(Utf8(edit("EditFileReport").text()), "/a.log");
    files().setFocus();
    QTest::keyClick(&files(), Qt::Key_Down);
    EXPECT_EQ(page->SelectedFile(), prmPath("b.prm"));
    EXPECT_EQ(Utf8(edit("EditFileReport").text()), "/b.log");
    EXPECT_TRUE(enabled("SB_Edit"));
}

// The two groups of controls swap their state on Edit and swap back on Cancel. Edit itself comes
// back on afterwards because the file is still selected.
TEST_F(PrmEditorPageTest, EditModeLocksTheBrowsersAndOpensTheEditor) {
    editBuh();
    for (const char* name : kBrowsers) EXPECT_FALSE(enabled(name)) << name;
    EXPECT_FALSE(enabled("SB_Edit"));
    EXPECT_TRUE(enabled("SB_Save"));
    EXPECT_TRUE(enabled("SB_Esc"));
    for (const std::string& name : EditorControls()) EXPECT_TRUE(enabled(name)) << name;
    EXPECT_TRUE(control<QTabWidget>(*page, "TN2").isEnabled());
    click(*page, "SB_Esc");
    for (const char* name : kBrowsers) EXPECT_TRUE(enabled(name)) << name;
    EXPECT_TRUE(enabled("SB_Edit"));
    for (const std::string& name : EditorControls()) EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(PrmEditorPageTest, DoubleClickOnAFileEntersEditMode) {
    writePrm("Buh.prm", kStored);
    QListWidget& list = files();
    // Item views take mouse events on their viewport, so the position is in viewport coordinates
    // and the events are sent there and not to the list itself.
    const QPoint at = list.visualItemRect(list.item(0)).center();
    // A double click by a user starts with a plain click, which selects the file; the double click
    // then finds something to edit.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(enabled("SB_Save"));
    EXPECT_FALSE(enabled("ListFiles"));
}

// The complete text is compared, so the order of keys, the CR LF line ends and the absence of
// blank lines all count. File names are written in quotes, whereas Password and FileList are bare
// even when empty.
TEST_F(PrmEditorPageTest, NewCreatesTheDefaultsInTheLayoutOfANewFile) {
    dialogs.answerInput(std::string("BackUp"));
    click(*page, "SB_New");
    // The recorded text joins title, prompt and proposed name with bars. BackUp is proposed
    // without a number because the folder holds no file of that name yet.
    EXPECT_THAT(dialogs.texts("input"), ElementsAre("Новый prm-файл | Введите имя файла | BackUp"));
    ASSERT_TRUE(Exists(prmFile("BackUp.prm")));
    const std::string zip = folder.path() + "ZIP/";
    EXPECT_EQ(ReadFile(prmFile("BackUp.prm")),
              "[GENERAL]\r\nOutput=\"" + zip +
                  "_1C_LOG_05_06_2023.log\"\r\nQuit=1\r\n"
                  "CheckAndRepair=1\r\nUnloadData=1\r\nSaveData=0\r\nAutoExchange=0\r\n"
                  "[CheckAndRepair]\r\nRepair=0\r\nPhysicalIntegrity=0\r\nReindex=0\r\n"
                  "LogicalIntegrity=0\r\nRecalcSecondaries=0\r\nRecalcTotals=0\r\nPack=0\r\n"
                  "SkipUnresolved=0\r\nCreateForUnresolved=0\r\nReconstruct=0\r\n"
                  "[UnloadData]\r\nUnloadToFile=\"" +
                  zip +
                  "_1C_vygruzka_05_06_2023.zip\"\r\n"
                  "IncludeUserDef=0\r\nPassword=\r\n[SaveData]\r\nSaveToFile=\"" +
                  zip + "_1C_copy_05_06_2023.zip\"\r\nFileList=\r\n");
    // Selected and shown, view mode, Edit off.
    EXPECT_EQ(page->SelectedFile(), prmPath("BackUp.prm"));
    EXPECT_THAT(re1(), HasSubstr("[SaveData]"));
    EXPECT_EQ(Utf8(edit("EditFileReport").text()), zip + "_1C_LOG_05_06_2023.log");
    EXPECT_TRUE(check("CheckBox2").isChecked());
    EXPECT_TRUE(check("CheckBox4").isChecked());
    EXPECT_FALSE(check("CheckBox5").isChecked());
    // Differs from a click on a file in the list, which loads it and switches Edit on.
    EXPECT_FALSE(enabled("SB_Edit"));
    EXPECT_TRUE(enabled("SB_New"));
    EXPECT_TRUE(dialogs.texts("message").empty());
}

// The number is put on the proposal before the user is asked, so BackUp.prm leads to BackUp-1 with
// no message. The nullopt answer stands for Cancel, after which the list must be as before.
TEST_F(PrmEditorPageTest, NewProposesAFreeNameAndCancelChangesNothing) {
    writePrm("BackUp.prm", kStored);
    dialogs.answerInput(std::nullopt);
    click(*page, "SB_New");
    EXPECT_THAT(dialogs.texts("input"),
                ElementsAre("Новый prm-файл | Введите имя файла | BackUp-1"));
    EXPECT_THAT(test::EntriesOf(files()), ElementsAre("BackUp.prm"));
}

// The answers may contain more than a plain name; the stem in the table is what must remain, and
// the file must land in PRM. Files from earlier rounds stay there, and a taken name would raise a
// message, so the empty message list at the end also means that no stem met an existing file.
TEST_F(PrmEditorPageTest, NewKeepsOnlyTheFileNameOfTheAnswer) {
    for (const test::NewFileCase& c : test::kNewFileCases) {
        const std::string created = std::string(c.stem) + ".prm";
        dialogs.answerInput(std::string(c.answer));
        click(*page, "SB_New");
        EXPECT_TRUE(Exists(prmFile(created))) << c.answer;
        EXPECT_EQ(page->SelectedFile(), prmPath(created)) << c.answer;
    }
    // No file may have been created at these other paths, which a folder part kept from an answer
    // could have led to.
    for (const std::string& escape : test::NewFileEscapes(folder.path()))
        EXPECT_FALSE(Exists(escape + ".prm")) << escape;
    EXPECT_TRUE(dialogs.texts("message").empty());
    EXPECT_TRUE(dialogs.texts("error").empty());
}

// Here the clash comes from the typed name, not from the proposal, so the page picks daily-1
// itself and has to tell the user. The file that already had the name must keep its bytes.
TEST_F(PrmEditorPageTest, NewWithATakenNameNumbersItAndSaysSo) {
    writePrm("daily.prm", kStored);
    dialogs.answerInput(std::string("daily"));
    click(*page, "SB_New");
    EXPECT_TRUE(Exists(prmFile("daily-1.prm")));
    EXPECT_THAT(dialogs.texts("message"),
                ElementsAre("Файл с таким именем уже есть. Имя файла изменено : " +
                            prmFile("daily-1.prm")));
    EXPECT_EQ(ReadFile(prmFile("daily.prm")), Utf8ToCp1251(kStored));
    EXPECT_EQ(page->SelectedFile(), prmPath("daily-1.prm"));
}

// A name of 300 bytes is over the limit of 255 that common file systems set. New writes many keys,
// so the exact count of one makes sure that the failure is not reported again for each of them.
TEST_F(PrmEditorPageTest, NewWithANameTheFileSystemRefusesShowsTheWriteErrorOnce) {
    writePrm("Buh.prm", kStored);
    const std::string longName(300, 'y');
    dialogs.answerInput(longName);
    click(*page, "SB_New");
    const auto errors = dialogs.texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Unable to write to "));
    EXPECT_EQ(ReadFile(prmFile("Buh.prm")), Utf8ToCp1251(kStored));
    EXPECT_THAT(test::EntriesOf(files()), ElementsAre("Buh.prm"));
    // The editor shows the defaults, which are not stored.
    EXPECT_TRUE(check("CheckBox2").isChecked());
    EXPECT_TRUE(enabled("SB_New"));
}

TEST_F(PrmEditorPageTest, SaveStoresTheValuesWithOnePairOfQuotesAndReloads) {
    editBuh();
    // Blanks at the ends of file names and of the password are dropped on saving, while the blank
    // inside "new copy.zip" stays.
    edit("EditFileSave").setText(QStringLiteral("  /srv/ZIP/new copy.zip "));
    edit("EditPSW").setText(QStringLiteral("  pw  "));
    // click() toggles. Reconstruct goes from absent to 1 and Quit from 0 to 1, so both a new key
    // and a changed one are covered.
    check("CheckBox15").click();
    check("CheckBox2").click();
    click(*page, "SB_Save");
    EXPECT_EQ(stored("Buh.prm", "SaveData", "SaveToFile"), "/srv/ZIP/new copy.zip");
    // The INI reader hides a surrounding pair of quotes, so the number of quotes can be checked
    // only on the raw text.
    EXPECT_THAT(ReadFile(prmFile("Buh.prm")),
                HasSubstr("SaveToFile=\"/srv/ZIP/new copy.zip\"\r\n"));
    // This field was not touched. Saving writes it all the same, which turns the stored
    // ""/srv/ZIP/u.zip" " into a value with one pair of quotes.
    EXPECT_THAT(ReadFile(prmFile("Buh.prm")), HasSubstr("UnloadToFile=\"/srv/ZIP/u.zip\"\r\n"));
    EXPECT_THAT(ReadFile(prmFile("Buh.prm")), HasSubstr("Password=pw\r\n"));
    EXPECT_EQ(stored("Buh.prm", "CheckAndRepair", "Reconstruct"), "1");
    EXPECT_EQ(stored("Buh.prm", "GENERAL", "Quit"), "1");
    // The fields show the trimmed values, not the typed ones, because the page loads the file
    // again after saving.
    EXPECT_EQ(Utf8(edit("EditFileSave").text()), "/srv/ZIP/new copy.zip");
    EXPECT_EQ(Utf8(edit("EditPSW").text()), "pw");
    EXPECT_THAT(re1(), HasSubstr("Password=****"));
    EXPECT_TRUE(enabled("SB_Edit"));
    EXPECT_FALSE(enabled("SB_Save"));
}

TEST_F(PrmEditorPageTest, SaveKeepsUnknownKeysAndSections) {
    writePrm("Buh.prm",
             "; comment\r\n[GENERAL]\r\nOutput=\"/x.log\"\r\nMine=1\r\n[Extra]\r\nA=b\r\n");
    select("Buh.prm");
    click(*page, "SB_Edit");
    click(*page, "SB_Save");
    const std::string text = ReadFile(prmFile("Buh.prm"));
    // rfind with position 0 succeeds only at the start of the text. The comment, the section and
    // both keys must therefore keep their order with nothing put between them; keys that Save adds
    // may only come later.
    EXPECT_EQ(text.rfind("; comment\r\n[GENERAL]\r\nOutput=\"/x.log\"\r\nMine=1\r\n", 0), 0u)
        << text;
    EXPECT_THAT(text, HasSubstr("[Extra]\r\nA=b\r\n"));
    EXPECT_EQ(stored("Buh.prm", "SaveData", "FileList"), "");
}

// Cancel has to bring back the stored value of a text and of a flag: Pack is stored as yes, so the
// click had switched it off. The file itself must not be written at all, hence the comparison of
// all its bytes.
TEST_F(PrmEditorPageTest, CancelRestoresTheStoredValues) {
    editBuh();
    edit("EditFileReport").setText(QStringLiteral("/elsewhere.log"));
    check("CheckBox13").click();
    click(*page, "SB_Esc");
    EXPECT_EQ(Utf8(edit("EditFileReport").text()), "/srv/ZIP/report.log");
    EXPECT_TRUE(check("CheckBox13").isChecked());
    EXPECT_EQ(Utf8(edit("EditFileMove").text()), "/srv/ZIP/u.zip");
    EXPECT_EQ(ReadFile(prmFile("Buh.prm")), Utf8ToCp1251(kStored));
}

// An answer is queued directly before the click that uses it. The nullopt for SpeedButton3 is a
// cancelled dialog, which must leave its field as it was.
TEST_F(PrmEditorPageTest, PickersUseTheirFilterAndPutTheBarePath) {
    editBuh();
    dialogs.answerOpenFile(std::string("/srv/logs/run.log"));
    click(*page, "SpeedButton2");
    dialogs.answerOpenFile(std::nullopt);
    click(*page, "SpeedButton3");
    dialogs.answerOpenFile(std::string("/srv/zip/копия.zip"));
    click(*page, "SpeedButton4");
    // The report uses filter 1, and the two archive fields share filter 3. The dialog that was
    // cancelled is recorded too, so there are three entries.
    EXPECT_THAT(dialogs.openFileFilters, ElementsAre(1, 3, 3));
    // Each dialog opens with the path its field holds at that moment, already without quotes.
    EXPECT_THAT(dialogs.openFileNames,
                ElementsAre("/srv/ZIP/report.log", "/srv/ZIP/u.zip", "/srv/ZIP/c.zip"));
    EXPECT_EQ(Utf8(edit("EditFileReport").text()), "/srv/logs/run.log");
    EXPECT_EQ(Utf8(edit("EditFileMove").text()), "/srv/ZIP/u.zip");
    click(*page, "SB_Save");
    // The chosen path enters the field bare; the quotes are added when the file is written, and
    // the Cyrillic name is stored in CP1251.
    EXPECT_THAT(ReadFile(prmFile("Buh.prm")),
                HasSubstr(Utf8ToCp1251("SaveToFile=\"/srv/zip/копия.zip\"\r\n")));
}

// The folder disappears while the file is being edited. Many values are written on Save, yet the
// user must see one error for the file as a whole, and the typed text must not be lost to a
// reload.
TEST_F(PrmEditorPageTest, SaveIntoAFolderThatIsGoneShowsTheWriteErrorOnce) {
    editBuh();
    edit("EditFileReport").setText(QStringLiteral("/typed.log"));
    std::filesystem::remove_all(folder / "PRM");
    click(*page, "SB_Save");
    const auto errors = dialogs.texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to write to " + prmFile("Buh.prm"));
    // View mode, the typed values kept.
    EXPECT_TRUE(enabled("SB_New"));
    EXPECT_FALSE(enabled("SB_Save"));
    EXPECT_EQ(Utf8(edit("EditFileReport").text()), "/typed.log");
    // Saving must not create the folder again.
    EXPECT_FALSE(Exists(folder / "PRM"));
}

// The page has already opened PRM once in the fixture, so its disappearance is an error the user
// has to see. The start-up test below expects the same button handler to stay silent on a new
// page.
TEST_F(PrmEditorPageTest, ProgramFolderButtonReportsAMissingPrmFolder) {
    std::filesystem::remove_all(folder / "PRM");
    click(*page, "SpeedButton1");
    EXPECT_THAT(dialogs.texts("error"), ElementsAre(HasSubstr(folder / "PRM/")));
}

TEST_F(PrmEditorPageTest, StartUpWithoutAPrmFolderShowsTheProgramFolderQuietly) {
    std::filesystem::remove_all(folder / "PRM");
    // A separate dialogs object, so that the check on an empty record covers the new page alone
    // and every kind of dialog.
    test::ScriptedDialogs quiet;
    PrmEditorPage fresh(PrmEditorDeps{folder.cp1251(), quiet});
    fresh.SpeedButton1Click();
    EXPECT_TRUE(quiet.shown.empty());
    // With PRM missing, the list falls back to the program folder.
    EXPECT_EQ(control<FolderListBox>(fresh, "DirectoryListBox1").Folder(), folder.cp1251());
}

// A file is loaded first so that there are values to clear. Quit must be off as well, although
// ReadValues reports it as set for a missing file: the page empties its editor and does not show
// that result.
TEST_F(PrmEditorPageTest, LoadingAMissingFileEmptiesTheEditor) {
    writePrm("Buh.prm", kStored);
    select("Buh.prm");
    EXPECT_FALSE(page->LoadPrmFile(prmPath("none.prm")));
    EXPECT_EQ(re1(), "");
    for (const prm::ValueKey& key : prm::ValueKeys()) {
        if (key.kind == prm::ValueKind::Flag)
            EXPECT_FALSE(check(key.control).isChecked()) << key.control;
        else
            EXPECT_EQ(edit(key.control).text(), QString()) << key.control;
    }
}

// Repeats the fixture in a program folder whose path contains blanks, since that path goes into
// the file name values of a new file.
class PrmEditorPageBlankFolderTest : public PrmEditorPageTest {
  protected:
    PrmEditorPageBlankFolderTest() : PrmEditorPageTest("kelv with blanks") {}
};

TEST_F(PrmEditorPageBlankFolderTest, NewCreatesTheFileInAFolderWithBlanks) {
    dialogs.answerInput(std::string("daily"));
    click(*page, "SB_New");
    EXPECT_TRUE(Exists(prmFile("daily.prm")));
    EXPECT_EQ(page->SelectedFile(), prmPath("daily.prm"));
    // The defaults begin with the program folder, so its full name, blanks included, must come
    // back in the view.
    EXPECT_THAT(re1(), HasSubstr("kelv with blanks"));
}

}  // namespace
}  // namespace kelv

namespace kelv {
namespace {

using test::ReadFile;
using test::Utf8;

// Only the file is read-only here, not its folder. Save then tries to write and reports the
// failure, unlike the test with the whole folder mounted read-only.
TEST_F(PrmEditorPageTest, RefusedSaveOfAReadOnlyFileShowsTheErrorOnceAndKeepsTheTypedValues) {
    editBuh();
    edit("EditFileReport").setText(QStringLiteral("/typed.log"));
    const std::string old = ReadFile(prmFile("Buh.prm"));
    {
        // The inner block limits the life of the mount. Where such a mount cannot be made, the
        // test is skipped with the reason, as the refusal could not be brought about.
        test::ReadOnlyMountHere readOnly(prmFile("Buh.prm"));
        if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
        click(*page, "SB_Save");
        EXPECT_THAT(dialogs.texts("error"),
                    ElementsAre("Unable to write to " + prmFile("Buh.prm")));
        EXPECT_EQ(ReadFile(prmFile("Buh.prm")), old);
        // View mode, the typed values in the editor and the old text in the view.
        EXPECT_TRUE(enabled("SB_New"));
        EXPECT_FALSE(enabled("SB_Save"));
        EXPECT_EQ(Utf8(edit("EditFileReport").text()), "/typed.log");
        // View and editor differ on purpose after the failure: the view still shows what is
        // stored, the editor what the user typed.
        EXPECT_THAT(re1(), HasSubstr("Output=\"/srv/ZIP/report.log\""));
    }
    // Read once more after the mount has gone, so that the underlying file is checked too.
    EXPECT_EQ(ReadFile(prmFile("Buh.prm")), old);
}

TEST_F(PrmEditorPageTest, ReadOnlyMountSkipsSaveSilentlyAndNewReportsTheMissingFile) {
    editBuh();
    edit("EditFileReport").setText(QStringLiteral("/typed.log"));
    const std::string old = ReadFile(prmFile("Buh.prm"));
    // Must come after editBuh(), which still has to write into the folder. As a local object it
    // ends before the fixture's members, so the mount is gone when the temporary folder is cleaned
    // up.
    test::ReadOnlyMountHere readOnly(folder / "PRM");
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    click(*page, "SB_Save");
    // No dialog of any kind appears, and the editor returns to the stored value. With a read-only
    // file in a writable folder it is the other way round: an error is shown and the typed text
    // stays.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(ReadFile(prmFile("Buh.prm")), old);
    EXPECT_EQ(Utf8(edit("EditFileReport").text()), "/srv/ZIP/report.log");
    dialogs.answerInput(std::string("daily"));
    click(*page, "SB_New");
    // New does not report the failed write here; the one error comes from looking for the file
    // that was never created.
    EXPECT_THAT(dialogs.texts("error"), ElementsAre("Файл не найден : " + prmFile("daily.prm")));
    EXPECT_FALSE(Exists(prmFile("daily.prm")));
}

}  // namespace
}  // namespace kelv
