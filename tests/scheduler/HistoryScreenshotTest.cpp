// A picture of the page "История запусков" in the window at its normal size, after a month of
// nightly runs of three tasks, for the README. Written only when KELV_SCREENSHOTS_DIR names a
// folder; otherwise skipped.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <cstdlib>
#include <filesystem>

#include "scheduler/HistoryFixtures.h"
#include "scheduler/ui/HistoryPage.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

// Fills the history with a run of buh.ini every night and of sklad.ini on some nights, with sizes
// that grow through the month and a few bad outcomes, so that the table and the chart show varied
// rows and bars.
void WriteMonthOfRuns(const std::string& file) {
    for (int day = 1; day <= 30; ++day) {
        char date[16];
        std::snprintf(date, sizeof date, "2003-03-%02d", day);
        // The product is taken before the shift, so this is day * 180 KB: on day 10 it is 1800 KB,
        // or 1843200 bytes.
        const int64_t growth = int64_t(day) * 180 << 10;
        const char* buh = day == 12   ? outcome::kNoArchives
                          : day == 21 ? outcome::kExitCode
                                      : outcome::kOk;
        // Compares pointers, not text, which works because `buh` was assigned from these same
        // constants.
        const bool buhArchives = buh != outcome::kNoArchives;
        AppendRunRecord(file, MakeRun("buh.ini", std::string(date) + " 22:00:00",
                                      1500 + day * 17 + (day % 4) * 90, buh,
                                      buhArchives ? (38 << 20) + growth : -1,
                                      buhArchives ? (61 << 20) + growth * 2 : -1,
                                      "Бухгалтерия: выгрузка и тестирование"));
        // Days 2, 7, 9, 14, 16, 21, 23, 28 and 30. Day 23, the one with the time limit, must stay
        // among them to appear.
        if (day % 7 == 2 || day % 7 == 0) {
            const char* sklad = day == 23 ? outcome::kTimeLimit : outcome::kOk;
            // A run of 7200 seconds from 23:15 would pass midnight; MakeRun ends it at 23:59:59,
            // so it is listed with 00:44:59.
            AppendRunRecord(file, MakeRun("sklad.ini", std::string(date) + " 23:15:00",
                                          sklad == outcome::kOk ? 700 + day * 5 : 7200, sklad, -1,
                                          sklad == outcome::kOk ? (24 << 20) + growth : -1,
                                          "Склад: сохранение копии"));
        }
    }
}

TEST(HistoryScreenshot, OfTheHistoryPage) {
    const char* dir = std::getenv("KELV_SCREENSHOTS_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "KELV_SCREENSHOTS_DIR is not set";
    const std::string out = std::string(dir) + "/";
    std::filesystem::create_directories(out);

    ProgramFixture p;
    // Set before the start, so the program's own day follows the month of runs.
    p.clock.set("31.03.2003 09:59:00");
    WriteMonthOfRuns(HistoryFilePath(p.folder.cp1251()));
    TForm1& w = p.start();
    w.showNormal();
    w.resize(630, 470);
    control<QTabWidget>(w, "TN1").setCurrentIndex(4);
    QApplication::processEvents();
    // Row 0 is the sklad.ini run of day 30 at 23:15; row 1 is buh.ini at 22:00, whose thirty runs
    // fill the chart.
    control<QTableView>(w, "ListHistory").selectRow(1);
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromStdString(out + "page5-history.png")));
}

}  // namespace
}  // namespace kelv::test
