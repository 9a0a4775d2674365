/*
 * Covers the trial launch from the window: the command line that TestRunCommandLine builds, and
 * what Button1 and the picker buttons do with the edit fields. The program started is a recorder,
 * ARGRECORDER_BIN, which writes the arguments it received to the file named by ARGRECORDER_OUT.
 * Quoting and splitting are thus checked from the child's side, while failed starts are read from
 * the error texts of the scripted dialogs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QLineEdit>
#include <filesystem>

#include "ChildProcess.h"
#include "app/TestRun.h"
#include "platform/Dialogs.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

TEST(TestRunCommandLine, CarriesConfigAndTheBatchFileOnlyWithOne) {
    // Without a batch file both CONFIG and the /@ switch are left out.
    EXPECT_EQ(TestRunCommandLine("C:\\1C\\1cv7s.exe", "/D /N /P", ""),
              "\"C:\\1C\\1cv7s.exe\" /D /N /P");
    EXPECT_EQ(TestRunCommandLine("/opt/1cv7s", "/D /N", "/p/a.prm"),
              "\"/opt/1cv7s\" CONFIG /D /N /@\"/p/a.prm\"");
    EXPECT_EQ(TestRunCommandLine("/opt/1cv7s", "", ""), "\"/opt/1cv7s\"");
    // The spaces on either side of the init string stay when it is empty, hence two of them after
    // CONFIG. With no batch file either, as in the case above, no trailing space is left.
    EXPECT_EQ(TestRunCommandLine("/opt/1cv7s", "", "b.prm"), "\"/opt/1cv7s\" CONFIG  /@\"b.prm\"");
}

// Each test gets a started window and a record file inside its own program folder, so a record
// left by another test cannot be taken for its own.
class TestRunWindow : public ::testing::Test {
  protected:
    ProgramFixture p;
    std::string recordFile;
    TForm1* w = nullptr;

    void SetUp() override {
        w = &p.start();
        recordFile = p.folder / "args.txt";
        // Set in this process, because the recorder inherits its environment from here; TearDown
        // removes it so later tests do not pass it on.
        setenv("ARGRECORDER_OUT", recordFile.c_str(), 1);
    }
    void TearDown() override { unsetenv("ARGRECORDER_OUT"); }

    // Fills the three fields of a plain start. The wine fields are left alone, so a test that
    // wants wine sets them itself.
    void fill(const std::string& exe, const std::string& init, const std::string& prm) {
        control<QLineEdit>(*w, "Edit1Cexe").setText(QString::fromStdString(exe));
        control<QLineEdit>(*w, "EditInit1C").setText(QString::fromStdString(init));
        control<QLineEdit>(*w, "EditPRM_test").setText(QString::fromStdString(prm));
    }
    std::vector<std::string> recorded() {
        // The child runs on its own after the click, so its file is waited for before it is read.
        EXPECT_TRUE(WaitForFileContaining(recordFile, "")) << "the stand-in never ran";
        return Lines(ReadFile(recordFile));
    }
};

TEST_F(TestRunWindow, WithoutBatchFileStartsTheProgramWithTheInitStringAlone) {
    // Blanks surround all three values. The fields are checked below to hold the trimmed text
    // after the click, and a batch file field of blanks only counts as empty, so no CONFIG is
    // passed.
    fill(std::string("  ") + ARGRECORDER_BIN + "  ", "  /D\"/base one\" /N admin /P pw  ", "  ");
    click(*w, "Button1");
    // The quotes inside /D"/base one" group the text and are then dropped: the child gets one
    // argument with a space in it.
    EXPECT_THAT(recorded(), ElementsAre("/D/base one", "/N", "admin", "/P", "pw"));
    EXPECT_EQ(control<QLineEdit>(*w, "Edit1Cexe").text().toStdString(), ARGRECORDER_BIN);
    EXPECT_EQ(control<QLineEdit>(*w, "EditInit1C").text(), "/D\"/base one\" /N admin /P pw");
    EXPECT_EQ(control<QLineEdit>(*w, "EditPRM_test").text(), "");
    EXPECT_TRUE(p.dialogs.shown.empty());
}

TEST_F(TestRunWindow, WithBatchFileAddsConfigAndTheSwitch) {
    const std::string prm = p.folder / "PRM/my test.prm";
    fill(ARGRECORDER_BIN, "/D /N", " " + prm + " ");
    const size_t before = p.protocolLines().size();
    click(*w, "Button1");
    // CONFIG comes before the init string and the batch file after it. The path has a space, yet
    // arrives as one argument together with its /@ prefix.
    EXPECT_THAT(recorded(), ElementsAre("CONFIG", "/D", "/N", "/@" + prm));
    EXPECT_EQ(control<QLineEdit>(*w, "EditPRM_test").text().toStdString(), prm);
    // The test run writes nothing to the protocol.
    EXPECT_EQ(p.protocolLines().size(), before);
}

TEST_F(TestRunWindow, BlankExecutableFieldIsEmptiedAndNothingStarts) {
    fill("    ", "/D", "");
    click(*w, "Button1");
    // A field of blanks is treated as no program at all: it is cleared, and no error is shown.
    EXPECT_EQ(control<QLineEdit>(*w, "Edit1Cexe").text(), "");
    EXPECT_TRUE(p.dialogs.shown.empty());
    EXPECT_FALSE(Exists(recordFile));
}

TEST_F(TestRunWindow, MissingExecutableShowsTheMaskedLineAndTheErrorCode) {
    fill(p.folder / "BIN/1cv7s.exe", "/D /NAdmin /PSecret7", "");
    click(*w, "Button1");
    const auto errors = p.dialogs.texts("error");
    ASSERT_EQ(errors.size(), 1u);
    // `/` binds tighter than `+`, so the folder is joined to the file name first; the closing
    // quote travels with that last piece.
    EXPECT_THAT(errors[0], HasSubstr("ОШИБКА ЗАПУСКА : \"" + p.folder / "BIN/1cv7s.exe\""));
    // The password after /P is shown as four stars whatever its length, while the user name stays
    // readable.
    EXPECT_THAT(errors[0], HasSubstr("/NAdmin /P****  ("));
    EXPECT_THAT(errors[0], HasSubstr("(КодОшибки=2)"));
    EXPECT_THAT(errors[0], Not(HasSubstr("Secret7")));
    EXPECT_THAT(p.dialogs.beeps, ElementsAre(BeepKind::Error));
}

TEST_F(TestRunWindow, PickersUseTheirFilterAndKeepTheEditOnCancel) {
    fill("  /opt/1cv7s  ", "", "/p/x.prm");
    // An empty optional plays a cancelled picker. Each answer is set just before the click that
    // uses it.
    p.dialogs.answerOpenFile(std::nullopt);
    click(*w, "SpeedButton5");
    p.dialogs.answerOpenFile("/p/chosen.prm");
    click(*w, "SpeedButton6");
    // The program picker asks for filter 4 and the batch file picker for 5.
    EXPECT_THAT(p.dialogs.openFileFilters, ElementsAre(4, 5));
    // The picker is offered the trimmed name, but a cancel leaves the field as typed, blanks
    // included, as the next check shows.
    EXPECT_THAT(p.dialogs.openFileNames, ElementsAre("/opt/1cv7s", "/p/x.prm"));
    EXPECT_EQ(control<QLineEdit>(*w, "Edit1Cexe").text(), "  /opt/1cv7s  ");
    EXPECT_EQ(control<QLineEdit>(*w, "EditPRM_test").text(), "/p/chosen.prm");
}

TEST_F(TestRunWindow, UnderWineStartsWineWithTheConfiguratorAndAWindowsBatchFile) {
    // The recorder stands in for wine; the prefix maps z: to the root.
    const std::string prefix = p.folder / "wine prefix";
    std::filesystem::create_directories(prefix + "/dosdevices");
    // This link makes drive z: of the prefix stand for the root, which gives every absolute path
    // here a Windows form.
    std::filesystem::create_directory_symlink("/", prefix + "/dosdevices/z:");
    const std::string prm = p.folder / "PRM/my test.prm";
    fill("C:\\1Cv77\\BIN\\1cv7s.exe", "/D /N", prm);
    control<QLineEdit>(*w, "EditWine")
        .setText(QString::fromStdString(" " + std::string(ARGRECORDER_BIN)));
    control<QLineEdit>(*w, "EditWinePrefix").setText(QString::fromStdString(prefix));
    click(*w, "Button1");
    // canonical() resolves links in the temporary path and drops its trailing slash. For a folder
    // /tmp/x the expected text becomes Z:\tmp\x\PRM\my test.prm once the slashes are turned.
    std::string windows =
        "Z:" + std::filesystem::canonical(p.folder.path()).string() + "/PRM/my test.prm";
    for (char& c : windows) {
        if (c == '/') c = '\\';
    }
    // Wine is the process started, so the Windows program moves into its arguments as the first
    // one. The last entry shows that the prefix field reached the child as WINEPREFIX.
    EXPECT_THAT(recorded(), ElementsAre("C:\\1Cv77\\BIN\\1cv7s.exe", "CONFIG", "/D", "/N",
                                        "/@" + windows, "WINEPREFIX=" + prefix));
    EXPECT_TRUE(p.dialogs.shown.empty());
}

TEST_F(TestRunWindow, UnderWineAFailedStartShowsWineInTheLine) {
    fill("C:\\1C\\1cv7s.exe", "/NAdmin /PSecret7", "");
    control<QLineEdit>(*w, "EditWine").setText(QString::fromStdString(p.folder / "no/wine"));
    click(*w, "Button1");
    const auto errors = p.dialogs.texts("error");
    ASSERT_EQ(errors.size(), 1u);
    // The line quotes wine first and the program after it, since wine is what failed to start; the
    // password is masked here too.
    EXPECT_THAT(errors[0],
                HasSubstr("ОШИБКА ЗАПУСКА : \"" +
                          p.folder / "no/wine\" \"C:\\1C\\1cv7s.exe\" /NAdmin /P****  ("));
    EXPECT_THAT(errors[0], Not(HasSubstr("Secret7")));
}

TEST_F(TestRunWindow, UnderWineABatchFileWithoutAWindowsFormIsRefused) {
    const std::string prefix = p.folder / "empty prefix";
    // The prefix has no drive links, so /srv/x.prm lies on no drive and cannot be named to a
    // Windows program. The start is refused with an error instead of passing on the host path.
    std::filesystem::create_directories(prefix + "/dosdevices");
    fill(ARGRECORDER_BIN, "/D", "/srv/x.prm");
    control<QLineEdit>(*w, "EditWine").setText(ARGRECORDER_BIN);
    control<QLineEdit>(*w, "EditWinePrefix").setText(QString::fromStdString(prefix));
    click(*w, "Button1");
    EXPECT_THAT(p.dialogs.texts("error"),
                ElementsAre("ОШИБКА ЗАПУСКА : путь не найден под wine : /srv/x.prm"));
    EXPECT_FALSE(Exists(recordFile));
}

TEST_F(TestRunWindow, WinePickersTakeAnyFileAndAFolder) {
    control<QLineEdit>(*w, "EditWine").setText(" /usr/bin/wine ");
    control<QLineEdit>(*w, "EditWinePrefix").setText("/home/u/.wine");
    p.dialogs.answerOpenFile("/opt/wine/bin/wine");
    click(*w, "SpeedButtonWine");
    // Cancelling the folder picker must keep the old prefix; the second pick further down replaces
    // it.
    p.dialogs.answerFolder(std::nullopt);
    click(*w, "SpeedButtonWinePrefix");
    EXPECT_THAT(p.dialogs.openFileFilters, ElementsAre(7));
    EXPECT_THAT(p.dialogs.openFileNames, ElementsAre("/usr/bin/wine"));
    EXPECT_EQ(control<QLineEdit>(*w, "EditWine").text(), "/opt/wine/bin/wine");
    EXPECT_EQ(control<QLineEdit>(*w, "EditWinePrefix").text(), "/home/u/.wine");
    // The text recorded for a folder picker is the folder it was opened with, here the field's
    // current value.
    EXPECT_THAT(p.dialogs.texts("folder"), ElementsAre("/home/u/.wine"));
    p.dialogs.answerFolder("/srv/wine prefix");
    click(*w, "SpeedButtonWinePrefix");
    EXPECT_EQ(control<QLineEdit>(*w, "EditWinePrefix").text(), "/srv/wine prefix");
}

}  // namespace
}  // namespace kelv::test
