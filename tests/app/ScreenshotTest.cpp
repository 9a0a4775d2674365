// Pictures of the four pages and the About box as a user sees them after the start, for the
// README. Written only when KELV_SCREENSHOTS_DIR names a folder; otherwise skipped.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/AboutBox.h"
#include "scheduler/ui/LaunchPage.h"
#include "support/Cp1251.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

// Writes one task profile into TASK. Both profiles of this test name the same PRM/buh.prm. `times`
// is appended as it stands, so it must bring its own CRLF line ends.
void WriteProfile(const ProgramFixture& p, const std::string& name, const std::string& comment,
                  const std::string& times) {
    const std::string prm = p.folder.path() + "PRM/buh.prm";
    WriteFile(p.folder / ("TASK/" + name),
              Ru("[COMMON]\r\nComment=" + comment + "\r\nINI-string=/D\"/srv/1c/buh\" /NAdmin " +
                 "/Psecret\r\nPRM-file=\"" + prm +
                 "\"\r\nActive=1\r\nInsertDateInFileName=1\r\nPrefixIfInsertDate=Buh\r\n" +
                 "ControlMode=1\r\n[TIME-EXEC]\r\n" + times));
}

TEST(Screenshots, OfEveryPage) {
    const char* dir = std::getenv("KELV_SCREENSHOTS_DIR");
    // An empty value counts as unset; otherwise `out` would become "/" and the pictures would go
    // to the root.
    if (!dir || !*dir) GTEST_SKIP() << "KELV_SCREENSHOTS_DIR is not set";
    const std::string out = std::string(dir) + "/";
    std::filesystem::create_directories(out);

    ProgramFixture p;
    // A fixed clock keeps the pictures from changing with the day they are taken; the file names
    // in buh.prm below carry the same date, 31_03_2003.
    p.clock.set("31.03.2003 09:59:00");
    std::filesystem::create_directories(p.folder / "TASK");
    std::filesystem::create_directories(p.folder / "PRM");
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
    // The profiles and the batch file are on disk before p.start(), so the started window can show
    // them.
    WriteProfile(p, "buh.ini", "Бухгалтерия: выгрузка и тестирование",
                 "Time1=22:00\r\nTime3=22:00\r\nTime5=18:30\r\n");
    WriteProfile(p, "sklad.ini", "Склад: сохранение копии", "Time1=23:15\r\nTime6=12:00\r\n");

    TForm1& w = p.start();
    w.showNormal();
    // One fixed size for all four pages.
    w.resize(900, 620);
    auto& tn1 = control<QTabWidget>(w, "TN1");
    const char* names[] = {"page1-launch", "page2-tasks", "page3-prm", "page4-settings"};
    // `names` follows the order of the tabs: index 0 is saved as page1-launch.png, index 3 as
    // page4-settings.png.
    for (int i = 0; i < 4; ++i) {
        tn1.setCurrentIndex(i);
        // Lets the page just selected take its layout before it is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString::fromStdString(out + names[i] + ".png"))) << names[i];
    }
    tn1.setCurrentIndex(0);

    TAboutBox& about = w.aboutBox();
    // Queued before the signal below, because the box then waits in its own event loop, and this
    // timer is what runs there, takes the picture and closes the box. The lambda holds locals by
    // reference, so it has to run before the test returns.
    QTimer::singleShot(0, &about, [&] {
        QApplication::processEvents();
        EXPECT_TRUE(about.grab().save(QString::fromStdString(out + "about.png")));
        about.accept();
    });
    emit w.launchPage().aboutRequested();
}

}  // namespace
}  // namespace kelv::test
