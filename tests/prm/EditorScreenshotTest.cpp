// Pictures of the profile page and the batch file page in view and edit mode, in the main
// window at its default size. Written only when KELV_SCREENSHOTS (or KELV_SCREENSHOTS_DIR)
// names a folder; otherwise skipped.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>

#include "app/MainWindow.h"
#include "prm/ui/PrmEditorPage.h"
#include "support/Cp1251.h"
#include "tasks/ui/TaskEditorPage.h"
#include "testsupport/EditorTestHelpers.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

// The first variable that is set and not blank wins, so KELV_SCREENSHOTS goes before
// KELV_SCREENSHOTS_DIR. The slash is added here so that callers can append a bare file name; an
// empty result means that no folder was named.
std::string ScreenshotFolder() {
    for (const char* name : {"KELV_SCREENSHOTS", "KELV_SCREENSHOTS_DIR"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string(value) + "/";
    }
    return {};
}

// Pending events run first, so that layout and repaints caused by the last click are in the
// picture. A failed save is reported with its path but does not end the test, so the remaining
// pictures are still taken.
void Save(QWidget& window, const std::string& path) {
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QString::fromStdString(path))) << path;
}

TEST(EditorScreenshots, OfBothEditorPagesInViewAndEditMode) {
    const std::string out = ScreenshotFolder();
    if (out.empty()) GTEST_SKIP() << "KELV_SCREENSHOTS is not set";
    std::filesystem::create_directories(out);

    ProgramFixture p;
    // Set before the window starts. The Monday launch in buh.ini is at 22:30, so at 09:59 no task
    // is due while the pictures are taken.
    p.clock.set("31.03.2003 09:59:00");
    std::filesystem::create_directories(p.folder / "TASK");
    std::filesystem::create_directories(p.folder / "PRM");
    const std::string prm = p.folder.path() + "PRM/buh.prm";
    WriteFile(p.folder / "TASK/buh.ini",
              Ru("[COMMON]\r\nComment=Бухгалтерия, основная база\r\nINI-string=/D\"/srv/1c/buh\" "
                 "/NAdmin /Psecret\r\nPRM-file=\"" +
                 prm +
                 "\"\r\nActive=1\r\nInsertDateInFileName=1\r\nPrefixIfInsertDate=Buh_\r\n"
                 "ControlMode=0\r\n[TIME-EXEC]\r\nTime1=22:30\r\nTime2=22:30\r\nTime3=\r\n"
                 "Time4=22:30\r\nTime5=22:30\r\nTime6=03:00\r\nTime7=\r\n[ACTION]\r\n"
                 "DateLastExec=27.03.2003\r\n"));
    WriteFile(p.folder / "TASK/sklad.ini", Ru("[COMMON]\r\nComment=Склад\r\n"));
    TForm1& w = p.start();
    // Any maximised state has to go first, or the size set next would not be the one in the
    // pictures.
    w.showNormal();
    w.resize(630, 470);
    // The page that creates the batch file makes it with the defaults.
    PrmEditorPage& prmPage = w.prmEditorPage();
    // The answer has to be queued before the click, because the name is asked for inside
    // SB_NewClick. It yields PRM/buh.prm, the file that buh.ini already refers to.
    p.dialogs.answerInput(std::string("buh"));
    prmPage.SB_NewClick();
    auto& tn1 = control<QTabWidget>(w, "TN1");

    tn1.setCurrentIndex(1);
    TaskEditorPage& tasks = w.taskEditorPage();
    // Lets the newly shown tab get its layout before an entry of its list is clicked.
    QApplication::processEvents();
    ASSERT_TRUE(ClickEntry(control<QListWidget>(tasks, "ListFiles55"), "buh.ini"));
    Save(w, out + "page2-view.png");
    tasks.SB_Edit55Click();
    control<QListWidget>(tasks, "ListKelvtask_55").setCurrentRow(2);
    Save(w, out + "page2-edit.png");
    // Cancel leaves edit mode without storing anything, so the batch file page is photographed
    // with no edit open on the other tab.
    tasks.SB_Esc55Click();

    tn1.setCurrentIndex(2);
    QApplication::processEvents();
    ASSERT_TRUE(ClickEntry(control<QListWidget>(prmPage, "ListFiles"), "buh.prm"));
    Save(w, out + "page3-view.png");
    prmPage.SB_EditClick();
    control<QTabWidget>(prmPage, "TN2").setCurrentIndex(1);
    Save(w, out + "page3-edit.png");
    prmPage.SB_EscClick();
}

}  // namespace
}  // namespace kelv::test
