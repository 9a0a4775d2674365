// Pictures of the window as a desktop shows it, the window manager's frame included, at the
// window's normal size 630 x 470, for the README: every page after the start, the About box,
// and both editors in view and edit mode. Written only when KELV_SCREENSHOTS_DIR names a
// folder (on the X desktop of XDesktop); otherwise skipped.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "XDesktop.h"
#include "app/AboutBox.h"
#include "prm/ui/PrmEditorPage.h"
#include "support/Cp1251.h"
#include "tasks/ui/TaskEditorPage.h"
#include "testsupport/EditorTestHelpers.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

// `times` is pasted in between two sections as it stands, so every line in it has to bring its own
// line end; without the last one the [ACTION] heading would run into the time before it. An empty
// `lastExec` leaves the key there with no value. The profile names PRM/buh.prm, the file that
// WritePrm writes.
void WriteProfile(const ProgramFixture& p, const std::string& name, const std::string& comment,
                  const std::string& times, const std::string& lastExec) {
    const std::string prm = p.folder.path() + "PRM/buh.prm";
    WriteFile(p.folder / ("TASK/" + name),
              Ru("[COMMON]\r\nComment=" + comment + "\r\nINI-string=/D\"/srv/1c/buh\" /NAdmin " +
                 "/Psecret\r\nPRM-file=\"" + prm +
                 "\"\r\nActive=1\r\nInsertDateInFileName=1\r\nPrefixIfInsertDate=Buh_\r\n" +
                 "ControlMode=1\r\n[TIME-EXEC]\r\n" + times +
                 "[ACTION]\r\nDateLastExec=" + lastExec + "\r\n"));
}

// All three output paths point into the ZIP folder of the same temporary folder, and the date in
// their names is the one the test sets on the clock.
void WritePrm(const ProgramFixture& p) {
    const std::string zip = p.folder.path() + "ZIP/";
    WriteFile(p.folder / "PRM/buh.prm",
              "[GENERAL]\r\nOutput=\"" + zip +
                  "_1C_LOG_31_03_2003.log\"\r\nQuit=1\r\nCheckAndRepair=1\r\nUnloadData=1\r\n"
                  "SaveData=0\r\nAutoExchange=0\r\n[CheckAndRepair]\r\nRepair=0\r\n"
                  "PhysicalIntegrity=1\r\nReindex=1\r\nLogicalIntegrity=1\r\n"
                  "RecalcSecondaries=0\r\nRecalcTotals=0\r\nPack=0\r\nSkipUnresolved=0\r\n"
                  "CreateForUnresolved=0\r\nReconstruct=0\r\n[UnloadData]\r\nUnloadToFile=\"" +
                  zip +
                  "_1C_vygruzka_31_03_2003.zip\"\r\nIncludeUserDef=0\r\nPassword=\r\n"
                  "[SaveData]\r\nSaveToFile=\"" +
                  zip + "_1C_copy_31_03_2003.zip\"\r\n");
}

class Screenshots : public ::testing::Test {
  protected:
    void SetUp() override {
        // The variable is looked at before anything of the desktop is touched, so a usual test run
        // starts no X server for this test. An empty value counts as not set, and a skip here
        // keeps the test body from running.
        const char* dir = std::getenv("KELV_SCREENSHOTS_DIR");
        if (!dir || !*dir) GTEST_SKIP() << "KELV_SCREENSHOTS_DIR is not set";
        if (const std::string missing = XDesktop::MissingTools(); !missing.empty())
            GTEST_SKIP() << "no X desktop for the pictures: " << missing;
        out = std::string(dir) + "/";
        std::filesystem::create_directories(out);
        desktop = &XDesktop::Shared();
    }

    // The window and its frame, as the screen shows them, once the window manager has placed
    // it and the window has painted.
    void Save(QWidget& window, const std::string& name) {
        // Stays empty unless the wait below succeeds, which is how a window that was never framed
        // is told apart afterwards.
        QRect outer;
        ProcessEventsUntil([&] {
            const QRect inside = desktop->Geometry(window.winId());
            const std::vector<int> frame = desktop->FrameExtents(window.winId());
            if (inside.isEmpty() || frame.size() != 4) return false;
            // The extents come as left, right, top, bottom. An inside of 630x470 at 101,120 with
            // extents 1, 1, 20, 5 becomes 632x495 at 100,100.
            outer = inside.adjusted(-frame[0], -frame[2], frame[1], frame[3]);
            return true;
        });
        // A failure here leaves this method only; the caller goes on to its next step.
        ASSERT_FALSE(outer.isEmpty()) << name;
        // The frame can be there before the contents are drawn. Events waiting from the placement
        // are handled first, then repaint() draws at once instead of queueing another paint.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        window.repaint();
        QApplication::processEvents();
        // Window 0 stands for the whole screen, so the rectangle is in screen coordinates and
        // takes in the frame, which grabbing the widget itself would leave out.
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(
            0, outer.x(), outer.y(), outer.width(), outer.height());
        EXPECT_TRUE(picture.save(QString::fromStdString(out + name + ".png"))) << name;
    }

    std::string out;
    XDesktop* desktop = nullptr;
};

TEST_F(Screenshots, OfEveryPageTheAboutBoxAndBothEditors) {
    ProgramFixture p;
    // A fixed moment, set before the start, keeps the pictures from changing with the day they are
    // taken.
    p.clock.set("31.03.2003 09:59:00");
    // The folders and files are all in place before the program starts, so its pages find them
    // from the first picture on.
    for (const char* sub : {"TASK", "PRM", "ZIP", "PRM/archive", "PRM/old"})
        std::filesystem::create_directories(p.folder / sub);
    WritePrm(p);
    WriteProfile(p, "buh.ini", "Бухгалтерия: выгрузка и тестирование",
                 "Time1=22:00\r\nTime3=22:00\r\nTime5=18:30\r\n", "27.03.2003");
    WriteProfile(p, "sklad.ini", "Склад: сохранение копии", "Time1=23:15\r\nTime6=12:00\r\n", "");
    // ModeExecThis=2 is the window state in which the desktop tests expect the normal size.
    WriteFile(p.folder / "Kelvadrun.ini",
              "[1C]\r\n1C-exe=/opt/1cv77/bin/1cv7s.exe\r\n[COOMON]\r\nModeExecThis=2\r\n");
    TForm1& w = p.start();
    auto& tn1 = control<QTabWidget>(w, "TN1");
    const char* names[] = {"page1-launch", "page2-tasks", "page3-prm", "page4-settings"};
    for (int i = 0; i < 4; ++i) {
        tn1.setCurrentIndex(i);
        Save(w, names[i]);
    }
    tn1.setCurrentIndex(0);

    TAboutBox& about = w.aboutBox();
    bool closed = false;
    QObject::connect(&about, &QDialog::finished, [&] { closed = true; });
    // This is queued before the click, since the click does not return while the box is open. Even
    // if Save gives up on the picture, accept() still runs, so the box cannot hold up the test.
    QTimer::singleShot(0, &about, [&] {
        Save(about, "about");
        about.accept();
    });
    w.SpeedButton10Click();
    // Checked straight after the click, so it also shows that the call waited for the box to
    // close.
    EXPECT_TRUE(closed);

    tn1.setCurrentIndex(1);
    TaskEditorPage& tasks = w.taskEditorPage();
    QApplication::processEvents();
    // Without the entry selected the view and edit pictures would show the wrong thing, so the
    // test stops here.
    ASSERT_TRUE(ClickEntry(control<QListWidget>(tasks, "ListFiles55"), "buh.ini"));
    Save(w, "page2-view");
    tasks.SB_Edit55Click();
    // Rows count from 0, so this is the third line of the list.
    control<QListWidget>(tasks, "ListKelvtask_55").setCurrentRow(2);
    Save(w, "page2-edit");
    // Editing is left again before the test turns to the next page.
    tasks.SB_Esc55Click();

    tn1.setCurrentIndex(2);
    PrmEditorPage& prmPage = w.prmEditorPage();
    QApplication::processEvents();
    ASSERT_TRUE(ClickEntry(control<QListWidget>(prmPage, "ListFiles"), "buh.prm"));
    Save(w, "page3-view");
    prmPage.SB_EditClick();
    // The edit picture shows the second page of the inner notebook, while the view picture was
    // taken on whichever page was current.
    control<QTabWidget>(prmPage, "TN2").setCurrentIndex(1);
    Save(w, "page3-edit");
    prmPage.SB_EscClick();
}

}  // namespace
}  // namespace kelv::test
