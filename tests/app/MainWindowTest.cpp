/*
 * Drives the whole main window through ProgramFixture and checks what it leaves in its controls,
 * its settings INI and its protocol file. A typical test writes a settings file, runs create() or
 * start(), reads or edits controls by object name, then closes and reads both files back from
 * disk. The two entry points differ by the first tick of Timer1: create() leaves it pending, while
 * start() goes on past it, and it is this tick that opens the protocol and loads the settings into
 * the controls. A further start() on the same fixture is a new run over the same folder, which is
 * how values are followed from one run to the next. Times come from the fixture's clock, so the
 * expected banners are fixed strings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "app/ProgramSettings.h"
#include "app/SettingsPage.h"
#include "scheduler/Protocol.h"
#include "scheduler/ui/LaunchPage.h"
#include "support/Cp1251.h"
#include "support/FileError.h"
#include "support/Ini.h"
#include "testsupport/ItemViews.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The separator line of the protocol. ElementsAre compares it whole, so the length of 63 is part
// of what the tests hold fixed.
const std::string kStars(63, '*');

// The last n lines, or all of them when there are fewer: min() keeps the start iterator from going
// before begin(). The cast is there because iterator arithmetic takes a signed offset.
std::vector<std::string> Last(const std::vector<std::string>& lines, size_t n) {
    return {lines.end() - static_cast<long>(std::min(n, lines.size())), lines.end()};
}

std::string Utf8(const QString& s) {
    return s.toStdString();
}

// The section names of an INI file, in their order.
std::vector<std::string> Sections(const std::string& bytes) {
    std::vector<std::string> out;
    size_t pos = 0;
    // A '[' opens a section only at the very start of the bytes or right after a line feed, so one
    // inside a value is passed over.
    while ((pos = bytes.find('[', pos)) != std::string::npos) {
        if (pos == 0 || bytes[pos - 1] == '\n') {
            size_t end = bytes.find(']', pos);
            // For "[1C]" at pos 0 the ']' is found at 3, and the length is 3 - 0 - 1 = 2, which
            // gives "1C".
            out.push_back(bytes.substr(pos + 1, end - pos - 1));
        }
        // Steps off the current '['; without this find() would return the same position for ever.
        ++pos;
    }
    return out;
}

// Takes and returns UTF-8, while the INI reader works in Windows-1251. The default "<missing>"
// lets a test tell a key that is absent from one stored with an empty value, and several tests
// depend on that difference.
std::string IniValue(const std::string& file, const char* section, const char* key) {
    return Cp1251ToUtf8(IniReadStr(Utf8ToCp1251(file), section, key, "<missing>"));
}

TEST(MainWindowStart, RemovesOurOldTemporaryFilesFromItsFolders) {
    ProgramFixture p;
    std::filesystem::create_directories(p.folder / "TASK");
    std::filesystem::create_directories(p.folder / "PRM");
    std::filesystem::create_directories(p.folder / "ZIP");
    // The sweep at start goes by age as well as by name: files an hour old with our name go, while
    // the fresh one made below must survive, as it might belong to a write still under way.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const std::string ours = ".a.ini.kelvtmp-Ab12Cd";
    std::vector<std::string> removed, kept;
    for (const char* folder : {"", "TASK/", "PRM/"}) removed.push_back(p.folder / (folder + ours));
    kept.push_back(p.folder / ("ZIP/" + ours));  // not a folder the program writes INI files to
    kept.push_back(p.folder / "TASK/.a.ini.Ab12Cd");  // not our name
    for (const auto& path : removed) WriteFile(path, "/Psecret");
    for (const auto& path : kept) WriteFile(path, "x");
    // The dates are set only after the contents are written, because writing a file renews its
    // modification time.
    for (const auto& path : removed) std::filesystem::last_write_time(path, longAgo);
    for (const auto& path : kept) std::filesystem::last_write_time(path, longAgo);
    // The name has the same form as those removed and the folder is one that is swept, so only its
    // age can save it.
    const std::string young = p.folder / ("TASK/.b.ini.kelvtmp-Ab12Cd");
    WriteFile(young, "x");
    p.start();
    for (const auto& path : removed) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : kept) EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::exists(young));
}

TEST(MainWindow, FirstStartInAnEmptyFolder) {
    ProgramFixture p;
    TForm1& w = p.create();
    EXPECT_EQ(w.objectName(), "Form1");
    EXPECT_EQ(Utf8(w.windowTitle()), "Запуск 1С в пакетном режиме");
    for (const char* sub : {"PRM", "ZIP", "TASK"})
        EXPECT_TRUE(std::filesystem::is_directory(p.folder / sub)) << sub;
    EXPECT_EQ(p.dialogs.openFileFolder, p.folder.cp1251());
    // The interval is short only until the first tick; further down, after start(), it is 1000.
    EXPECT_EQ(control<QTimer>(w, "Timer1").interval(), 100);
    EXPECT_TRUE(w.FirstTickPending());
    EXPECT_EQ(w.size(), QSize(630, 470));
    EXPECT_EQ(control<QLabel>(w, "LabelDate").text(), "...");
    EXPECT_EQ(control<QFrame>(w, "Panel1").height(), 22);
    // The protocol is not opened before the first tick, so the window shows no lines yet.
    EXPECT_TRUE(p.protocolLines().empty());

    // Only the identification section, in its order, before the first tick.
    const std::string ini = ReadFile(p.settingsFilePath());
    EXPECT_THAT(Sections(ini), ElementsAre("ABOUT"));
    EXPECT_EQ(IniValue(p.settingsFilePath(), "ABOUT", "PRG"), "Kelvadrun.exe");
    EXPECT_EQ(IniValue(p.settingsFilePath(), "ABOUT", "About"), "Запуск 1С в пакетном режиме");
    EXPECT_EQ(IniValue(p.settingsFilePath(), "ABOUT", "Version"), "1.03 (30.03.2003)");
    EXPECT_EQ(IniValue(p.settingsFilePath(), "ABOUT", "Dir"), p.folder.path());
    EXPECT_EQ(IniValue(p.settingsFilePath(), "ABOUT", "LastExec"), "31.03.2003 09:59:00");
    // Empty and not "<missing>": the key is written at start without a value and gets one when the
    // program closes.
    EXPECT_EQ(IniValue(p.settingsFilePath(), "ABOUT", "LastQuit"), "");
    const char* order[] = {"PRG=",  "About=", "Version=",  "Author=",  "e-mail=",
                           "http=", "Dir=",   "LastExec=", "LastQuit="};
    // Each search starts where the previous key was found, so a key standing earlier than its
    // place in the list is not found and the assertion names it.
    size_t at = 0;
    for (const char* key : order) {
        size_t found = ini.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }

    // Carries on with the window made by create() above, which is why `w` stays in use for the
    // checks after the first tick.
    p.start();
    EXPECT_FALSE(w.FirstTickPending());
    EXPECT_EQ(control<QTimer>(w, "Timer1").interval(), 1000);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Utf8(control<QLabel>(w, "LabelDate").text()), "31.03.2003 09:59:00   (понедельник)");

    auto& tn1 = control<QTabWidget>(w, "TN1");
    ASSERT_EQ(tn1.count(), 5);
    EXPECT_EQ(Utf8(tn1.tabText(0)), "Запуск");
    EXPECT_EQ(Utf8(tn1.tabText(1)), "Настройка Запуска");
    EXPECT_EQ(Utf8(tn1.tabText(2)), "Настройка prm-файлов");
    EXPECT_EQ(Utf8(tn1.tabText(3)), "Настройка Программы");
    EXPECT_EQ(Utf8(tn1.tabText(4)), "История запусков");
    EXPECT_EQ(tn1.currentIndex(), 0);

    EXPECT_EQ(Utf8(control<QLineEdit>(w, "Edit1Cexe").text()),
              "C:\\Program Files\\1Cv77\\BIN\\1cv7s.exe");
    EXPECT_EQ(Utf8(control<QLineEdit>(w, "EditInit1C").text()), "/D /N /P NO_SPLASH_SHOW");
    EXPECT_EQ(control<QLineEdit>(w, "EditPRM_test").text(), "");
    EXPECT_EQ(control<RadioGroup>(w, "RG1").ItemIndex(), 1);
    EXPECT_FALSE(control<QCheckBox>(w, "CheckBox100").isChecked());

    // The refresh line of step 9 is dropped by the opening of the protocol.
    EXPECT_THAT(p.protocolLines(),
                ElementsAre("", kStars, "ЗАПУСК ПРОГРАММЫ  Kelvadrun  : 31.03.2003 09:59:00"));
    // What the window shows and what is on disk must agree line for line.
    EXPECT_EQ(p.protocolFileLines(), p.protocolLines());

    EXPECT_EQ(RowCount(control<QListView>(w, "ListTask")), 0);
    EXPECT_FALSE(w.launchPage().IsScanning());
    EXPECT_TRUE(control<QAbstractButton>(w, "SpeedButton7").isEnabled());
}

// The closing banner ends with a line of stars and the next opening adds an empty line and another
// one, hence the two star lines around "". The second window also shows the lines of the first
// run, read back from the file.
TEST(MainWindow, TwoStartsOnOneDayKeepBothRunsInTheFile) {
    ProgramFixture p;
    p.start();
    p.clock.set("31.03.2003 12:00:00");
    p.close();
    p.clock.set("31.03.2003 13:30:05");
    p.start();
    EXPECT_THAT(p.protocolFileLines(),
                ElementsAre("", kStars, "ЗАПУСК ПРОГРАММЫ  Kelvadrun  : 31.03.2003 09:59:00",
                            "ВЫХОД ИЗ ПРОГРАММЫ  Kelvadrun  : 31.03.2003 12:00:00", kStars, "",
                            kStars, "ЗАПУСК ПРОГРАММЫ  Kelvadrun  : 31.03.2003 13:30:05"));
    EXPECT_EQ(p.protocolLines(), p.protocolFileLines());
}

TEST(MainWindow, CloseWritesTheExitBannerAndTheSettings) {
    ProgramFixture p;
    TForm1& w = p.start();
    control<QLineEdit>(w, "Edit1Cexe").setText(QString::fromUtf8("  /opt/1С/1cv7s.exe  "));
    control<QLineEdit>(w, "EditInit1C").setText("  /D /N /P x  ");
    // Blanks alone are trimmed to nothing, and the key is still written, with an empty value.
    control<QLineEdit>(w, "EditPRM_test").setText("   ");
    p.clock.set("31.03.2003 18:00:00");
    // Called directly, the close query does all the closing work: it writes the banner, then the
    // settings and LastQuit, and returns true to let the window go.
    EXPECT_TRUE(w.FormCloseQuery());
    EXPECT_THAT(Last(p.protocolFileLines(), 2),
                ElementsAre("ВЫХОД ИЗ ПРОГРАММЫ  Kelvadrun  : 31.03.2003 18:00:00", kStars));
    const std::string ini = p.settingsFilePath();
    EXPECT_EQ(IniValue(ini, "1C", "1C-exe"), "/opt/1С/1cv7s.exe");
    EXPECT_EQ(IniValue(ini, "1C", "1C-init"), "/D /N /P x");
    EXPECT_EQ(IniValue(ini, "1C", "1C-test"), "");
    // RG1 was not touched, so this is its default index, stored as a number.
    EXPECT_EQ(IniValue(ini, "COOMON", "ModeExecThis"), "1");
    EXPECT_EQ(IniValue(ini, "COOMON", "ExecTasksWithStart"), "0");
    EXPECT_EQ(IniValue(ini, "ABOUT", "LastQuit"), "31.03.2003 18:00:00");
    EXPECT_THAT(Sections(ReadFile(ini)), ElementsAre("ABOUT", "1C", "COOMON"));
    // The raw file holds the trimmed texts.
    EXPECT_THAT(ReadFile(ini), HasSubstr("1C-init=/D /N /P x\r\n"));
}

TEST(MainWindow, SettingsRoundTrip) {
    ProgramFixture p;
    TForm1& w = p.start();
    control<QLineEdit>(w, "Edit1Cexe").setText(" /opt/1cv7s ");
    // The quotes here do not enclose the whole value, so they must come back as typed; a pair
    // around the whole value is taken off on reading, as LoadTrimsBlanksAroundStoredTexts shows.
    control<QLineEdit>(w, "EditInit1C").setText("/D\"base\" /N admin /P pw");
    control<QLineEdit>(w, "EditPRM_test").setText(QString::fromUtf8(" /home/u/PRM/тест.prm "));
    control<RadioGroup>(w, "RG1").SetItemIndex(2);
    control<QCheckBox>(w, "CheckBox100").setChecked(true);
    p.close();

    TForm1& again = p.start();
    EXPECT_EQ(Utf8(control<QLineEdit>(again, "Edit1Cexe").text()), "/opt/1cv7s");
    EXPECT_EQ(Utf8(control<QLineEdit>(again, "EditInit1C").text()), "/D\"base\" /N admin /P pw");
    EXPECT_EQ(Utf8(control<QLineEdit>(again, "EditPRM_test").text()), "/home/u/PRM/тест.prm");
    EXPECT_EQ(control<RadioGroup>(again, "RG1").ItemIndex(), 2);
    // Index 2 is the normal window, which has no flag of its own: it shows as neither maximised
    // nor minimised.
    EXPECT_FALSE(again.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    EXPECT_TRUE(control<QCheckBox>(again, "CheckBox100").isChecked());
    // Scanning is on at once, but its line went with the opening of the protocol.
    EXPECT_TRUE(again.launchPage().IsScanning());
    EXPECT_THAT(p.protocolLines(), Not(Contains(StartsWith("Запуск сканирования"))));
    EXPECT_THAT(Last(p.protocolLines(), 3),
                ElementsAre("", kStars, "ЗАПУСК ПРОГРАММЫ  Kelvadrun  : 31.03.2003 09:59:00"));
}

// Three runs over one folder: the first stores empty values, the second types and stores new ones,
// the third reads them back.
TEST(MainWindow, WineSettingsAreEmptyAtFirstAndKeptFromCloseToStart) {
    ProgramFixture p;
    TForm1& w = p.start();
    EXPECT_EQ(control<QLineEdit>(w, "EditWine").text(), "");
    EXPECT_EQ(control<QLineEdit>(w, "EditWinePrefix").text(), "");
    p.close();
    const std::string ini = p.settingsFilePath();
    EXPECT_EQ(IniValue(ini, "1C", "Wine"), "");
    EXPECT_EQ(IniValue(ini, "1C", "WinePrefix"), "");

    TForm1& again = p.start();
    control<QLineEdit>(again, "EditWine").setText(" /usr/bin/wine ");
    // Only the outer blanks go; the one inside the path is kept.
    control<QLineEdit>(again, "EditWinePrefix").setText(QString::fromUtf8(" /home/u/.wine 1С "));
    p.close();
    EXPECT_EQ(IniValue(ini, "1C", "Wine"), "/usr/bin/wine");
    EXPECT_EQ(IniValue(ini, "1C", "WinePrefix"), "/home/u/.wine 1С");
    EXPECT_THAT(Sections(ReadFile(ini)), ElementsAre("ABOUT", "1C", "COOMON"));
    TForm1& third = p.start();
    EXPECT_EQ(Utf8(control<QLineEdit>(third, "EditWine").text()), "/usr/bin/wine");
    EXPECT_EQ(Utf8(control<QLineEdit>(third, "EditWinePrefix").text()), "/home/u/.wine 1С");
}

TEST(MainWindow, StoredWindowStateOutOfRangeIsBroughtToTheNearestEnd) {
    struct Case {
        const char* stored;
        int index;
        Qt::WindowState state;
    };
    // Numbers above 2 become 2 and those below -1 become -1, so "7" gives 2 and "-5" gives -1.
    // Index -1 is kept as it is and still starts the window minimised. Text that is no number, or
    // an empty value, falls back to the default 1.
    const Case cases[] = {
        {"0", 0, Qt::WindowMinimized},   {"1", 1, Qt::WindowMaximized},
        {"2", 2, Qt::WindowNoState},     {"7", 2, Qt::WindowNoState},
        {"-1", -1, Qt::WindowMinimized}, {"-5", -1, Qt::WindowMinimized},
        {"abc", 1, Qt::WindowMaximized}, {"", 1, Qt::WindowMaximized},
    };
    for (const auto& c : cases) {
        // A fixture for each case, so that no settings file carries over from the case before.
        ProgramFixture p;
        WriteFile(p.settingsFilePath(),
                  std::string("[COOMON]\r\nModeExecThis=") + c.stored + "\r\n");
        TForm1& w = p.start();
        EXPECT_EQ(control<RadioGroup>(w, "RG1").ItemIndex(), c.index) << c.stored;
        // A window minimised from maximised keeps the maximised flag to restore to.
        const auto state = w.windowState();
        // Minimised is tested as a single bit. The other states are masked to the two flags first,
        // since windowState() may also hold flags such as WindowActive, and "no state" has to mean
        // that both are clear.
        if (c.state == Qt::WindowMinimized)
            EXPECT_TRUE(state & Qt::WindowMinimized) << c.stored;
        else
            EXPECT_EQ(state & (Qt::WindowMinimized | Qt::WindowMaximized), c.state) << c.stored;
    }
}

TEST(MainWindow, AutoStartReadsAnyIntegerButZeroAsOn) {
    // Text that is no number counts as 0 and so as off, as does an empty value.
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"7", true}, {"0", false}, {"yes", false}, {"", false}};
    for (const auto& [stored, on] : cases) {
        ProgramFixture p;
        WriteFile(p.settingsFilePath(),
                  std::string("[COOMON]\r\nExecTasksWithStart=") + stored + "\r\n");
        TForm1& w = p.start();
        EXPECT_EQ(control<QCheckBox>(w, "CheckBox100").isChecked(), on) << stored;
        // The stored value does not just tick the box: scanning is already on when start()
        // returns.
        EXPECT_EQ(w.launchPage().IsScanning(), on) << stored;
    }
}

TEST(MainWindow, LoadTrimsBlanksAroundStoredTexts) {
    ProgramFixture p;
    // The second value is in quotes with blanks inside them. The quotes have to come off before
    // the trimming, or the inner blanks would stay: "  /D /N  " becomes /D /N.
    WriteFile(p.settingsFilePath(),
              "[1C]\r\n1C-exe=  /opt/x/1cv7s  \r\n1C-init=\"  /D /N  \"\r\n1C-test= a.prm \r\n");
    TForm1& w = p.start();
    EXPECT_EQ(control<QLineEdit>(w, "Edit1Cexe").text(), "/opt/x/1cv7s");
    EXPECT_EQ(control<QLineEdit>(w, "EditInit1C").text(), "/D /N");
    EXPECT_EQ(control<QLineEdit>(w, "EditPRM_test").text(), "a.prm");
}

TEST(MainWindow, AboutSectionIsRewrittenAtEveryStart) {
    ProgramFixture p;
    // The section is rewritten key by key and not replaced: PRG gets the program's own value, the
    // old LastQuit is emptied, and a key the program does not know stays.
    WriteFile(p.settingsFilePath(),
              "[ABOUT]\r\nPRG=other\r\nLastQuit=01.01.2003 00:00:00\r\nMine=kept\r\n");
    // create() is enough, as this section is written before the first tick.
    p.create();
    EXPECT_EQ(IniValue(p.settingsFilePath(), "ABOUT", "PRG"), "Kelvadrun.exe");
    EXPECT_EQ(IniValue(p.settingsFilePath(), "ABOUT", "LastQuit"), "");
    EXPECT_EQ(IniValue(p.settingsFilePath(), "ABOUT", "Mine"), "kept");
}

TEST(MainWindow, TimerOneTicksUpdateTheDateLabelAndRunTheStartUpOnce) {
    ProgramFixture p;
    // Set before start(), because this test looks at Timer1 itself, which must be active both
    // after the start-up and after a further tick.
    p.manualTicks = false;
    TForm1& w = p.start();
    EXPECT_TRUE(control<QTimer>(w, "Timer1").isActive());
    // Counted after the start-up; were a later tick to run the start-up again, its banner would
    // add lines.
    const size_t lines = p.protocolLines().size();
    // Same day: a change of date writes its own marker block into the protocol.
    p.clock.set("31.03.2003 23:59:59");
    p.tick();
    EXPECT_EQ(Utf8(control<QLabel>(w, "LabelDate").text()), "31.03.2003 23:59:59   (понедельник)");
    EXPECT_EQ(p.protocolLines().size(), lines);
    EXPECT_TRUE(control<QTimer>(w, "Timer1").isActive());
    EXPECT_EQ(control<QTimer>(w, "Timer1").interval(), 1000);
}

// The close has to make up for the tick that never came. It opens the protocol behind what the
// file already holds and writes both banners, each with the time of the close. The controls were
// never loaded, so they must not be saved: that would overwrite the stored settings with values
// the user never saw.
TEST(MainWindow, CloseBeforeTheFirstTickLosesNeitherTheDaysProtocolNorTheSettings) {
    ProgramFixture p;
    WriteFile(p.protocolFilePath(), "earlier run\r\n");
    WriteFile(p.settingsFilePath(), "[1C]\r\n1C-exe=/opt/1cv7s\r\n[COOMON]\r\nModeExecThis=2\r\n");
    TForm1& w = p.create();
    p.clock.set("31.03.2003 09:59:01");
    EXPECT_TRUE(w.FormCloseQuery());
    EXPECT_THAT(
        p.protocolFileLines(),
        ElementsAre("earlier run", "", kStars, "ЗАПУСК ПРОГРАММЫ  Kelvadrun  : 31.03.2003 09:59:01",
                    "ВЫХОД ИЗ ПРОГРАММЫ  Kelvadrun  : 31.03.2003 09:59:01", kStars));
    const std::string ini = p.settingsFilePath();
    EXPECT_EQ(IniValue(ini, "1C", "1C-exe"), "/opt/1cv7s");
    // Saving the controls would have created this key, so its absence shows they were left out;
    // LastQuit alone is brought up to date.
    EXPECT_EQ(IniValue(ini, "1C", "1C-init"), "<missing>");
    EXPECT_EQ(IniValue(ini, "COOMON", "ModeExecThis"), "2");
    EXPECT_EQ(IniValue(ini, "ABOUT", "LastQuit"), "31.03.2003 09:59:01");
}

TEST(MainWindow, ClosingTheWindowRunsTheCloseOnce) {
    ProgramFixture p;
    TForm1& w = p.start();
    w.close();
    // The second close must not write another exit banner; the count below takes the lines that
    // begin with its first word.
    w.close();
    const auto lines = p.protocolFileLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("ВЫХОД", 0) == 0; }),
              1);
}

TEST(MainWindow, RefusedSettingsWriteIsShownAndTheCloseGoesOn) {
    ProgramFixture p;
    TForm1& w = p.start();
    // The settings file turns into a folder: the drive accepts files, the write is refused.
    std::filesystem::remove(p.settingsFilePath());
    // A folder in place of the file makes the write fail while the folder around it stays
    // writable, so the protocol can still take its exit banner.
    std::filesystem::create_directory(p.settingsFilePath());
    EXPECT_TRUE(w.FormCloseQuery());
    // Exactly one message, although the close saves several values.
    EXPECT_THAT(p.dialogs.texts("error"), ElementsAre(StartsWith("Unable to write to ")));
    EXPECT_THAT(p.protocolFileLines(), Contains(StartsWith("ВЫХОД ИЗ ПРОГРАММЫ")));
}

TEST(MainWindow, ErrorEscapingFromAHandlerIsShownByTheWindow) {
    ProgramFixture p;
    TForm1& w = p.start();
    auto* button = new QPushButton("boom", &w);
    // click() finds the button by its object name.
    button->setObjectName("Boom");
    // The exception leaves a slot, and Qt does not handle exceptions itself; the window must catch
    // it and turn its text into an error dialog.
    QObject::connect(button, &QPushButton::clicked,
                     [] { throw FileWriteError(Ru("/x/Профиль.ini")); });
    // A child added to a window that is already visible stays hidden until it is shown.
    button->show();
    click(w, "Boom");
    EXPECT_THAT(p.dialogs.texts("error"), ElementsAre("Unable to write to /x/Профиль.ini"));
}

}  // namespace
}  // namespace kelv::test
