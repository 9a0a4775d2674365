// The fifth page "История запусков". Its controls, by objectName:
//   PageHistory        the page itself (built empty; filled when first shown)
//   LabelHistoryTask   "Задача : ", the caption of the filter
//   ComboHistoryTask   the filter: "Все задачи", then each task of the history
//   LabelHistoryCount  "Запусков : N", the runs in the table
//   SplitterHistory    the table above, the chart below
//   ListHistory        the runs, newest first, coloured by outcome
//   ChartHistory       the chart of one task's last 30 runs

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include "platform/widgets/TextCodec.h"
#include "scheduler/HistoryFixtures.h"
#include "scheduler/ui/HistoryChart.h"
#include "scheduler/ui/HistoryPage.h"
#include "scheduler/ui/HistoryTable.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

// Gives UTF-8, so the result compares directly with the literals in this source.
std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Each test gets its own folder with its own history file. The page reads that file when it is
// shown, so runs are appended first and ShownPage is called after; runs appended later need a hide
// and a show to appear.
class HistoryPageTest : public ::testing::Test {
  protected:
    void SetUp() override { EnsureApplication(); }

    // ASSERT_TRUE leaves only this helper when it fails: the test that called it goes on, with the
    // failure recorded.
    void Append(const RunRecord& record) {
        ASSERT_TRUE(AppendRunRecord(HistoryFilePath(folder.cp1251()), record));
    }
    // Four runs of three tasks, written oldest first, so the table must turn them round. A size of
    // -1 stands for no archive and shows as a dash; 5 << 20 is 5242880 bytes and shows as "5,0
    // МБ".
    void AppendUsualRuns() {
        Append(MakeRun("buh.ini", "2026-03-30 22:00:00", 600, outcome::kOk, 5 << 20, 7 << 20,
                       "Бухгалтерия, основная"));
        Append(MakeRun("sklad.ini", "2026-03-30 23:00:00", 60, outcome::kNoArchives, -1, -1,
                       "Склад \"Север\""));
        Append(MakeRun("buh.ini", "2026-03-31 22:00:00", 660, outcome::kExitCode, 5 << 20, -1,
                       "Бухгалтерия, основная"));
        Append(MakeRun("zp.ini", "2026-03-31 23:00:00", 30, outcome::kClosed, -1, -1, "Зарплата"));
    }

    // Builds a new page on the test's folder and shows it. The events are processed so that the
    // show and the layout have taken effect before a test looks for controls, which do not exist
    // until then.
    HistoryPage& ShownPage() {
        page = std::make_unique<HistoryPage>(folder.cp1251());
        page->resize(620, 400);
        page->show();
        QApplication::processEvents();
        return *page;
    }

    // These accessors go through `page`, so ShownPage must have run before any of them.
    QTableView& Table() { return control<QTableView>(*page, "ListHistory"); }
    QComboBox& Filter() { return control<QComboBox>(*page, "ComboHistoryTask"); }
    HistoryChart& Chart() { return control<HistoryChart>(*page, "ChartHistory"); }
    std::string Cell(int row, int column) {
        return Utf8(Table().model()->index(row, column).data().toString());
    }
    // Picks the first caption that begins with the given text; rfind with position 0 matches at
    // the start only. The start is enough because the caption goes on with the rest of the comment
    // and the file name in braces. Setting the index triggers the filter as a user's choice does.
    void ChooseTask(const std::string& captionStart) {
        for (int i = 0; i < Filter().count(); ++i) {
            if (Utf8(Filter().itemText(i)).rfind(captionStart, 0) == 0) {
                Filter().setCurrentIndex(i);
                return;
            }
        }
        ADD_FAILURE() << "no task " << captionStart;
    }

    // Declared before the page, so it is destroyed after it: the folder outlives the page that
    // reads from it.
    TempFolder folder;
    std::unique_ptr<HistoryPage> page;
};

TEST_F(HistoryPageTest, IsBuiltOnlyWhenFirstShown) {
    AppendUsualRuns();
    HistoryPage hidden(folder.cp1251());
    EXPECT_FALSE(hidden.IsBuilt());
    // Not even a child object exists before the first show, so an unopened page costs the window
    // no controls.
    EXPECT_TRUE(hidden.children().isEmpty());
    ShownPage();
    EXPECT_TRUE(page->IsBuilt());
    EXPECT_EQ(Table().model()->rowCount(), 4);
}

TEST_F(HistoryPageTest, ListsRunsNewestFirstWithTheirOutcomes) {
    AppendUsualRuns();
    ShownPage();
    ASSERT_EQ(Table().model()->rowCount(), 4);
    // One row for each run: start without seconds, duration, comment, outcome, unload size, copy
    // size. The exit code 2 in the second row comes from MakeRun, which sets it for kExitCode.
    // Every row must have as many entries as the model has columns, since the loop below indexes
    // it by ColumnCount.
    const std::vector<std::vector<std::string>> expected = {
        {"31.03.2026 23:00", "00:00:30", "Зарплата", "программа закрыта", "—", "—"},
        {"31.03.2026 22:00", "00:11:00", "Бухгалтерия, основная", "ошибка, код 2", "5,0 МБ", "—"},
        {"30.03.2026 23:00", "00:01:00", "Склад \"Север\"", "нет архивов", "—", "—"},
        {"30.03.2026 22:00", "00:10:00", "Бухгалтерия, основная", "успешно", "5,0 МБ", "7,0 МБ"},
    };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < HistoryTableModel::ColumnCount; ++column) {
            EXPECT_EQ(Cell(row, column), expected[row][column]) << row << "," << column;
        }
    }
    EXPECT_EQ(Utf8(control<QLabel>(*page, "LabelHistoryCount").text()), "Запусков : 4");
}

TEST_F(HistoryPageTest, ColoursEachRowByItsOutcome) {
    AppendUsualRuns();
    // Two later runs come in above the usual ones: these take rows 1 and 0, and the usual four
    // move down to rows 2 to 5.
    Append(MakeRun("a.ini", "2026-04-01 01:00:00", 5, outcome::kStartFailed, -1, -1));
    Append(MakeRun("a.ini", "2026-04-01 02:00:00", 5, outcome::kTimeLimit, -1, -1));
    ShownPage();
    auto background = [&](int row) {
        return Table().model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
    };
    struct Case {
        int row;
        OutcomeKind kind;
    };
    const Case cases[] = {{0, OutcomeKind::Failure}, {1, OutcomeKind::Failure},
                          {2, OutcomeKind::Closed},  {3, OutcomeKind::Warning},
                          {4, OutcomeKind::Failure}, {5, OutcomeKind::Ok}};
    for (const auto& c : cases) EXPECT_EQ(background(c.row), OutcomeColor(c.kind)) << c.row;
    // The comparisons above would also hold if every kind had the same colour; these show that
    // neighbouring kinds differ.
    EXPECT_NE(OutcomeColor(OutcomeKind::Ok), OutcomeColor(OutcomeKind::Warning));
    EXPECT_NE(OutcomeColor(OutcomeKind::Warning), OutcomeColor(OutcomeKind::Failure));
    EXPECT_NE(OutcomeColor(OutcomeKind::Failure), OutcomeColor(OutcomeKind::Closed));
}

TEST_F(HistoryPageTest, FiltersByTaskAndChartsThatTask) {
    AppendUsualRuns();
    ShownPage();
    // One entry for all tasks and three for the tasks. They are ordered by file name, not by
    // comment: "Склад" stands before "Зарплата" because sklad.ini comes before zp.ini.
    ASSERT_EQ(Filter().count(), 4);
    EXPECT_EQ(Utf8(Filter().itemText(0)), "Все задачи");
    EXPECT_EQ(Utf8(Filter().itemText(1)), "Бухгалтерия, основная  {{buh.ini}}");
    EXPECT_EQ(Utf8(Filter().itemText(2)), "Склад \"Север\"  {{sklad.ini}}");
    EXPECT_EQ(Utf8(Filter().itemText(3)), "Зарплата  {{zp.ini}}");

    // All tasks: the chart shows the task of the newest run, then of the selected one.
    EXPECT_THAT(Utf8(Chart().Title()), ::testing::StartsWith("Зарплата  {{zp.ini}}"));
    // Row 1 is the buh.ini run of 31 March, so the chart leaves the newest run's task and follows
    // the selection.
    Table().selectRow(1);
    EXPECT_THAT(Utf8(Chart().Title()), ::testing::StartsWith("Бухгалтерия, основная"));

    ChooseTask("Склад");
    ASSERT_EQ(Table().model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 0), "30.03.2026 23:00");
    EXPECT_EQ(Utf8(control<QLabel>(*page, "LabelHistoryCount").text()), "Запусков : 1");
    EXPECT_THAT(Utf8(Chart().Title()), ::testing::StartsWith("Склад \"Север\"  {{sklad.ini}}"));
    ASSERT_EQ(Chart().Runs().size(), 1u);
    EXPECT_EQ(Chart().Runs()[0].outcome, outcome::kNoArchives);

    // The table lists the newest run first but the chart runs from left to right in time, so the
    // 600 second run of 30 March is point 0 and the 660 second run of 31 March is point 1.
    ChooseTask("Бухгалтерия");
    ASSERT_EQ(Chart().Runs().size(), 2u);
    EXPECT_EQ(Chart().Runs()[0].started, "2026-03-30 22:00:00");  // oldest at the left
    EXPECT_EQ(Chart().Runs()[0].seconds, 600);
    EXPECT_EQ(Chart().Runs()[1].seconds, 660);
}

TEST_F(HistoryPageTest, ChartsAtMostTheLastThirtyRuns) {
    // One run more than the chart takes. The table keeps all 31, while the chart drops the oldest,
    // so its first bar is 2 March and its title ends with the number of bars.
    for (int day = 1; day <= 31; ++day) {
        char started[32];
        std::snprintf(started, sizeof started, "2026-03-%02d 22:00:00", day);
        Append(MakeRun("buh.ini", started, 60 * day));
    }
    ShownPage();
    EXPECT_EQ(Table().model()->rowCount(), 31);
    ASSERT_EQ(Chart().Runs().size(), 30u);
    EXPECT_EQ(Chart().Runs().front().started, "2026-03-02 22:00:00");
    EXPECT_THAT(Utf8(Chart().Title()), ::testing::EndsWith("(30)"));
}

TEST_F(HistoryPageTest, ReadsTheFileAgainWhenShownAgainAndKeepsTheChosenTask) {
    AppendUsualRuns();
    ShownPage();
    ChooseTask("Бухгалтерия");
    ASSERT_EQ(Table().model()->rowCount(), 2);
    page->hide();
    // This run changes the task's newest comment from "Бухгалтерия, основная" to "Бухгалтерия", so
    // the choice has to survive a change of its own caption. The run of new.ini adds a fifth
    // filter entry but no row, because the table still shows buh.ini only: two old runs and one
    // new.
    Append(MakeRun("buh.ini", "2026-04-01 22:00:00", 600, outcome::kOk, 1, 1, "Бухгалтерия"));
    Append(MakeRun("new.ini", "2026-04-01 23:00:00", 600));
    page->show();
    QApplication::processEvents();
    EXPECT_EQ(Table().model()->rowCount(), 3);
    EXPECT_EQ(Cell(0, 0), "01.04.2026 22:00");
    EXPECT_EQ(Filter().count(), 5);
    EXPECT_THAT(Utf8(Filter().currentText()), ::testing::StartsWith("Бухгалтерия"));
}

TEST_F(HistoryPageTest, ShowsAnEmptyPageForNoFileOrADamagedOne) {
    ShownPage();
    EXPECT_EQ(Table().model()->rowCount(), 0);
    EXPECT_EQ(Filter().count(), 1);
    EXPECT_EQ(Utf8(Chart().Title()), "Запусков ещё не было");
    EXPECT_TRUE(Chart().Runs().empty());

    // One line that is no record and one that ends inside an open quote, as after an interrupted
    // write. Both are left out and the page stays usable.
    WriteFile(folder / kHistoryFileName, "garbage\r\n\"torn,");
    page->hide();
    page->show();
    QApplication::processEvents();
    EXPECT_EQ(Table().model()->rowCount(), 0);
}

// The bars are painted: a failed run's bar in the darker colour of its outcome, the archives in
// their own colours.
TEST_F(HistoryPageTest, PaintsTheBarsOfTheChart) {
    Append(MakeRun("buh.ini", "2026-03-30 22:00:00", 600, outcome::kNoArchives, 1 << 20, 3 << 20));
    Append(MakeRun("buh.ini", "2026-03-31 22:00:00", 300, outcome::kOk, 2 << 20, 1 << 20));
    ShownPage();
    // Renders the chart into an image whether or not it is on the screen.
    const QImage image = Chart().grab().toImage();
    // Looks for one pixel of exactly this colour, so the bars need a solid inner area; blended
    // edge pixels do not count.
    auto painted = [&](const QColor& color) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == color.rgb()) return true;
        return false;
    };
    EXPECT_TRUE(painted(OutcomeColor(OutcomeKind::Failure).darker(150)));
    EXPECT_TRUE(painted(OutcomeColor(OutcomeKind::Ok).darker(150)));
    // Neither run has an outcome of this kind, so its colour must be absent. This shows that the
    // matches above are not found by chance.
    EXPECT_FALSE(painted(OutcomeColor(OutcomeKind::Warning).darker(150)));
    EXPECT_TRUE(painted(HistoryChart::UnloadColor()));
    EXPECT_TRUE(painted(HistoryChart::CopyColor()));
}

TEST(SizeCaption, WritesRussianUnits) {
    struct Case {
        int64_t bytes;
        const char* text;
    };
    // Units step by 1024 and carry one decimal, except plain bytes: 1023 stays whole, 1536 / 1024
    // gives 1,5. A negative size is a dash while zero is a real size. The 3 is widened before the
    // shift because shifting an int by 40 bits is undefined.
    const Case cases[] = {{-1, "—"},        {0, "0 Б"},          {1023, "1023 Б"},
                          {1536, "1,5 КБ"}, {5 << 20, "5,0 МБ"}, {int64_t(3) << 40, "3,0 ТБ"}};
    for (const auto& c : cases) EXPECT_EQ(Utf8(SizeCaption(c.bytes)), c.text) << c.bytes;
}

// In the window: the fifth page of TN1, empty through the start-up, filled when the user
// opens it; at the window's normal size every control of the page lies inside it.
TEST(HistoryPageInWindow, IsTheFifthPageAndFitsTheNormalSize) {
    ProgramFixture p;
    // Written before the start, so a page that read the history during start-up would be found
    // built below.
    ASSERT_TRUE(AppendRunRecord(HistoryFilePath(p.folder.cp1251()),
                                MakeRun("buh.ini", "2003-03-30 22:00:00", 600, outcome::kOk, 1, 2,
                                        "Бухгалтерия: выгрузка и тестирование")));
    TForm1& w = p.start();
    auto& tn1 = control<QTabWidget>(w, "TN1");
    ASSERT_EQ(tn1.count(), 5);
    EXPECT_EQ(Utf8(tn1.tabText(4)), "История запусков");
    EXPECT_EQ(tn1.widget(4), &w.historyPage());
    EXPECT_FALSE(w.historyPage().IsBuilt());
    // The table can be searched for by name only after the page was opened; until then the window
    // has no such object.
    EXPECT_EQ(w.findChild<QTableView*>("ListHistory"), nullptr);

    w.showNormal();
    w.resize(630, 470);
    tn1.setCurrentIndex(4);
    QApplication::processEvents();
    ASSERT_TRUE(w.historyPage().IsBuilt());
    EXPECT_EQ(control<QTableView>(w, "ListHistory").model()->rowCount(), 1);

    const QRect pageRect = w.historyPage().rect();
    for (const char* name : {"LabelHistoryTask", "ComboHistoryTask", "LabelHistoryCount",
                             "ListHistory", "ChartHistory"}) {
        auto& widget = control<QWidget>(w, name);
        // Control positions are relative to their own parent, here partly the splitter, so they
        // are mapped to the page before being compared with its rectangle.
        const QRect inPage(widget.mapTo(&w.historyPage(), QPoint(0, 0)), widget.size());
        EXPECT_TRUE(pageRect.contains(inPage)) << name;
        // Lying inside the page is not enough: a control could have been squeezed. Its minimum
        // size hint is the least it needs to draw its content.
        EXPECT_GE(widget.width(), widget.minimumSizeHint().width()) << name;
        EXPECT_GE(widget.height(), widget.minimumSizeHint().height()) << name;
    }
    // The columns share the table's width without a horizontal scroll; the task column keeps
    // room for its text.
    auto& table = control<QTableView>(w, "ListHistory");
    // The header's length is the sum of the column widths; if it exceeded the viewport, the table
    // would have to scroll sideways.
    EXPECT_LE(table.horizontalHeader()->length(), table.viewport()->width());
    EXPECT_GE(table.columnWidth(HistoryTableModel::Task), 80);
    auto& count = control<QLabel>(w, "LabelHistoryCount");
    EXPECT_GE(count.width(), count.fontMetrics().horizontalAdvance(count.text()));
}

}  // namespace
}  // namespace kelv::test
