/*
 * Drives the launch page by hand, without waiting for real time. Timer2Timer stands for the minute
 * scan that launches a due task; FastTick for the second step that moves the gauge, notices a new
 * date, suspends the scan while a run is awaited and looks for its archives. A test adds task
 * files, refreshes the list, switches scanning on and then calls these steps with the clock set.
 * Starts are recorded instead of performed, and results are read from the protocol, the list, the
 * task profiles and the saved logs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <memory>

#include "platform/widgets/TextCodec.h"
#include "scheduler/Protocol.h"
#include "scheduler/SchedulerFixtures.h"
#include "scheduler/ui/Gauge.h"
#include "scheduler/ui/LaunchPage.h"
#include "support/Cp1251.h"
#include "support/FileError.h"
#include "support/Ini.h"
#include "tasks/TaskProfile.h"
#include "testsupport/ItemViews.h"
#include "testsupport/ManualClock.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/ReadOnlyFile.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Holds the folder, the clock, the protocol and the list of task files that the page works with,
// and makes the page itself on first use.
class LaunchPageTest : public ::testing::Test {
  protected:
    // Blanks at both ends, so that each launch also passes through the trimming of the path.
    void SetUp() override { edit.setText("  /opt/1c/1cv7s  "); }

    // The clock set to `moment`, the list read and scanning switched on, as a user does.
    void StartScanningAt(const char* moment) {
        // The clock comes first because the refresh picks the tasks of the current weekday and
        // both clicks write the time. The refresh comes before the scan because the page disables
        // that button while scanning.
        clock.set(moment);
        Page().SpeedButton9Click();
        Page().SpeedButton7Click();
    }

    // The page shown with scanning on, and the gauge's first minute of steps taken and painted.
    void ShowAMinuteOfSteps() {
        Page().resize(630, 470);
        Page().show();
        Page().SpeedButton7Click();
        QApplication::processEvents();
        // Sixty steps fill the bar and the sixty-first empties it, so every width the bar can take
        // at this size has been painted once.
        TickShown(61);
    }

    // `seconds` ticks of the fast timer, each painted before the next.
    void TickShown(int seconds) {
        // Qt merges pending updates of a widget, so without processing the events after each tick
        // several steps would end in one paint.
        for (int i = 0; i < seconds; ++i) {
            Page().FastTick();
            QApplication::processEvents();
        }
    }

    // Made on first use, so a test can change the path or the clock before the page exists. After
    // page.reset() the next call gives a fresh page on the same folder, which acts as a restart of
    // the program.
    LaunchPage& Page() {
        if (!page) {
            page = std::make_unique<LaunchPage>(
                LaunchPageDeps{folder.cp1251(), protocol, dialogs, edit, [this] { return files; }});
            // Replaces the real start. Each attempt is recorded, also one that fails, so `started`
            // counts tries and not successes. A command line that contains "fails" reports a
            // failed start; a task gets it through its INI-string.
            page->SetStartProgram([this](const ProcessSpec& spec) {
                std::string commandLine;
                for (const auto& argument : spec.arguments) commandLine += argument + " ";
                started.push_back(commandLine);
                return StartOutcome{commandLine.find("fails") == std::string::npos, 0, 0};
            });
        }
        return *page;
    }

    // A profile in TASK/ with its batch file in PRM/, archives in ZIP/.
    std::string AddTask(const std::string& name, ProfileSpec spec, bool withPrm = true) {
        std::filesystem::create_directories(folder / "TASK");
        std::filesystem::create_directories(folder / "PRM");
        std::filesystem::create_directories(folder / "ZIP");
        // Without a batch file the profile keeps whatever `prmFile` the spec already has, which is
        // how a task without one is made.
        if (withPrm) {
            spec.prmFile = folder / ("PRM/" + name + ".prm");
            WritePrm(spec.prmFile,
                     {folder / "ZIP/r.log", folder / "ZIP/u.zip", folder / "ZIP/c.zip"});
        }
        const std::string path = folder / ("TASK/" + name + ".ini");
        WriteProfile(path, spec);
        // The page asks for this list at each refresh, so the order of the AddTask calls is the
        // order of the tasks, and files[i] is the i-th one added.
        files.push_back(path);
        return path;
    }

    // Due on days 1 and 2, Monday and Tuesday. 31.03.2003 is a Monday and 01.04.2003 a Tuesday, so
    // the task is due on both dates the tests use. Mode "0" launches without waiting for archives.
    static ProfileSpec At(const std::string& time, const std::string& mode = "0") {
        ProfileSpec spec;
        spec.times = {{1, time}, {2, time}};
        spec.controlMode = mode;
        spec.prefix = "P";
        return spec;
    }

    // The protocol keeps Windows-1251; these are converted so they compare with the literals.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& l : protocol.Lines()) out.push_back(Cp1251ToUtf8(l));
        return out;
    }
    // The lines from the first one that starts with `head` on.
    std::vector<std::string> LinesFrom(const std::string& head) const {
        // Lets a test check the exact end of the protocol without naming the lines before it. If
        // no line starts with `head` the result is empty, and an ElementsAre on it fails.
        auto all = Lines();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].rfind(head, 0) == 0) return {all.begin() + static_cast<long>(i), all.end()};
        return {};
    }
    QTimer& Timer2() { return control<QTimer>(Page(), "Timer2"); }
    bool Enabled(const char* name) { return control<QWidget>(Page(), name).isEnabled(); }
    // Returned in Windows-1251, so Russian text in it needs Cp1251ToUtf8 before a comparison.
    std::string TaskNow() { return FromQt(control<QLabel>(Page(), "LabelTaskNOW").text()); }

    // Must stay the first member: members are initialised in this order, and the QLineEdit below
    // cannot be made before the application exists. The comma expression runs the call and stores
    // true.
    bool application_ = (EnsureApplication(), true);
    TempFolder folder;
    ManualClock clock{"31.03.2003 09:59:00"};
    Protocol protocol{folder.cp1251()};
    ScriptedDialogs dialogs;
    QLineEdit edit;
    std::vector<std::string> files;
    std::vector<std::string> started;
    // Must stay the last member, so that it is destroyed first, before the protocol, the dialogs
    // and the edit that were handed to it.
    std::unique_ptr<LaunchPage> page;
};

TEST_F(LaunchPageTest, LaysOutThePage) {
    auto& page = Page();
    for (const char* name : {"Panel9", "SpeedButton7", "SpeedButton8", "SpeedButton9",
                             "SpeedButton10", "Panel14", "LabelWaitForEnd", "GroupBox11",
                             "LabelTaskNOW", "ListTask", "Gauge1", "GroupBox12", "RE_LOG"})
        EXPECT_NE(page.findChild<QObject*>(name), nullptr) << name;
    EXPECT_EQ(Cp1251ToUtf8(FromQt(control<QWidget>(page, "SpeedButton7").toolTip())),
              "Старт на выполение списка задач");
    EXPECT_FALSE(Enabled("SpeedButton8"));
    EXPECT_TRUE(control<QWidget>(page, "LabelWaitForEnd").isHidden());
    // The gauge's full scale equals the scan interval in milliseconds: 60 steps of 1000 make one
    // minute, the time between two scans.
    EXPECT_EQ(control<QProgressBar>(page, "Gauge1").maximum(), 60000);
    EXPECT_EQ(Timer2().interval(), 60000);
    EXPECT_FALSE(Timer2().isActive());
    EXPECT_EQ(Timer2().parent(), &page);
    bool about = false;
    // The page only signals that the About window is wanted; opening it is left to whoever is
    // connected.
    QObject::connect(&page, &LaunchPage::aboutRequested, [&] { about = true; });
    click(page, "SpeedButton10");
    EXPECT_TRUE(about);
}

TEST_F(LaunchPageTest, RefreshListsTodaysActiveTasks) {
    AddTask("a", At("10:00"));
    ProfileSpec inactive = At("10:00");
    inactive.active = "0";
    AddTask("b", inactive);
    // Day 7 is Sunday, so this task is active but not due on the Monday of the clock. Of the four,
    // a and d remain.
    ProfileSpec sunday;
    sunday.times = {{7, "10:00"}};
    AddTask("c", sunday);
    AddTask("d", At("11:00"));
    Page().SpeedButton9Click();
    auto& list = control<QListView>(Page(), "ListTask");
    ASSERT_EQ(RowCount(list), 2);
    EXPECT_EQ(Cp1251ToUtf8(FromQt(RowText(list, 0))),
              "Нет комментария к задаче -> Пн-10:00 Вт-10:00  {{a.ini}}");
    EXPECT_EQ(RowMark(list, 0), Qt::Unchecked);
    for (int row = 0; row < 2; ++row) {
        // Each line shows a check box the user can tick, as an item of a list widget does.
        EXPECT_TRUE(Row(list, row).data(Qt::CheckStateRole).isValid());
        // The whole set is compared, so a flag too many, such as an editable line, fails as well
        // as one that is absent.
        EXPECT_EQ(list.model()->flags(Row(list, row)),
                  Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
                      Qt::ItemIsDragEnabled);
    }
    // The paths run parallel to the rows: path i belongs to row i, with the tasks left out absent
    // from both.
    EXPECT_THAT(Page().TaskProfilePaths(), ElementsAre(files[0], files[3]));
    EXPECT_THAT(Lines(), ElementsAre("Обновление списка задач : 31.03.2003 09:59:00"));
}

// The marks are the user's to tick and clear too, as in any list of check boxes.
TEST_F(LaunchPageTest, TheUserTicksAndClearsTheMarkOfALine) {
    AddTask("a", At("10:00"));
    AddTask("b", At("10:00"));
    Page().resize(630, 470);
    Page().show();
    Page().SpeedButton9Click();
    QApplication::processEvents();
    auto& list = control<QListView>(Page(), "ListTask");
    ASSERT_EQ(RowCount(list), 2);
    // The space key toggles the current row of the focused list, so the focus and the current row
    // are set first. Row 0 is checked too, to show that only the current one changes.
    list.setFocus();
    list.setCurrentIndex(Row(list, 1));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(RowMark(list, 1), Qt::Checked);
    EXPECT_EQ(RowMark(list, 0), Qt::Unchecked);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(RowMark(list, 1), Qt::Unchecked);
    // A refresh shows every line unmarked again.
    QTest::keyClick(&list, Qt::Key_Space);
    // The line was ticked again just before, so there is a mark for the refresh to clear.
    Page().SpeedButton9Click();
    EXPECT_EQ(RowMark(list, 1), Qt::Unchecked);
}

TEST_F(LaunchPageTest, RefreshShowsEveryByteOfALineAsTheCodecDoes) {
    // Comments stored as raw Windows-1251 bytes: every byte a line can hold, and plain text.
    std::string everyByte = "x";
    // Carriage return and line feed would end the line of the profile, and a zero byte is left out
    // by starting at 1. The x at each end keeps blanks and control bytes off the edges of the
    // value, where they could be trimmed.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') everyByte += static_cast<char>(b);
    everyByte += "x";
    const std::string plain = Ru("База  \"Склад\" №1");
    for (const auto& [name, comment] : {std::pair{"a", everyByte}, std::pair{"b", plain}}) {
        ProfileSpec spec = At("10:00");
        // The profile is written with an ASCII mark, which is then replaced in the finished file.
        // That way the raw bytes reach the disk as they are and pass through no conversion of the
        // helper.
        spec.comment = "@@";
        const std::string path = AddTask(name, spec);
        std::string text = ReadFile(path);
        text.replace(text.find("@@"), 2, comment);
        WriteFile(path, text);
    }
    Page().SpeedButton9Click();
    auto& list = control<QListView>(Page(), "ListTask");
    ASSERT_EQ(RowCount(list), 2);
    const std::string times = Ru(" -> Пн-10:00 Вт-10:00  {{");
    EXPECT_EQ(RowText(list, 0), ToQt(everyByte + times + "a.ini}}"));
    EXPECT_EQ(RowText(list, 1), ToQt(plain + times + "b.ini}}"));
}

// The list lays out with one size for every line, as wide as the widest line wherever it
// stands, so that it still scrolls sideways to the end of that line.
TEST_F(LaunchPageTest, ListScrollsSidewaysToTheEndOfItsWidestLine) {
    ProfileSpec wide = At("10:00");
    // The wide line stands in the middle: a list that measured only its first or last line for the
    // common size would cut it off.
    wide.comment = std::string(200, 'W');
    AddTask("a", At("10:00"));
    AddTask("b", wide);
    AddTask("c", At("10:00"));
    Page().resize(630, 470);
    Page().show();
    Page().SpeedButton9Click();
    QApplication::processEvents();
    auto& list = control<QListView>(Page(), "ListTask");
    ASSERT_EQ(RowCount(list), 3);
    EXPECT_TRUE(list.uniformItemSizes());
    const int widest = list.fontMetrics().horizontalAdvance(RowText(list, 1));
    QScrollBar* sideways = list.horizontalScrollBar();
    // The scroll range plus the visible width is the width of the content. It must reach the end
    // of the widest text, and the upper bound leaves 80 pixels for the check box and the margins,
    // so that the list does not scroll far into empty space.
    EXPECT_GE(sideways->maximum() + list.viewport()->width(), widest);
    EXPECT_LT(sideways->maximum() + list.viewport()->width(), widest + 80);
    EXPECT_EQ(list.visualRect(Row(list, 0)).height(), list.visualRect(Row(list, 1)).height());
}

// Lines measured at one refresh are not measured again, but a line that changed is, and every
// line is when the list's font changed.
TEST_F(LaunchPageTest, ListFollowsItsWidestLineFromRefreshToRefresh) {
    ProfileSpec wide = At("10:00");
    wide.comment = std::string(100, 'W');
    AddTask("a", At("10:00"));
    const std::string b = AddTask("b", wide);
    AddTask("c", At("10:00"));  // the last line, which the list measures for itself
    Page().resize(630, 470);
    Page().show();
    auto& list = control<QListView>(Page(), "ListTask");
    QScrollBar* sideways = list.horizontalScrollBar();
    // Refreshes and checks that the content is as wide as the given row, from both sides: the
    // lower bound catches a width that was not raised, the upper one a width kept from a longer
    // line that is gone. A failed ASSERT_EQ leaves only this lambda.
    auto expectWidest = [&](int row) {
        Page().SpeedButton9Click();
        QApplication::processEvents();
        ASSERT_EQ(RowCount(list), 3);
        const int widest = list.fontMetrics().horizontalAdvance(RowText(list, row));
        EXPECT_GE(sideways->maximum() + list.viewport()->width(), widest);
        EXPECT_LT(sideways->maximum() + list.viewport()->width(), widest + 80);
    };
    expectWidest(1);
    expectWidest(1);  // the same lines again
    IniWriteStr(b, "COMMON", "Comment", std::string(150, 'W'));
    expectWidest(1);
    // The widest line becomes short while another grows, so the maximum has to move to row 0 and
    // cannot simply be kept. The next pair of writes moves it back.
    IniWriteStr(b, "COMMON", "Comment", "short");
    IniWriteStr(files[0], "COMMON", "Comment", std::string(120, 'M'));
    expectWidest(0);
    IniWriteStr(files[0], "COMMON", "Comment", "short");
    IniWriteStr(b, "COMMON", "Comment", std::string(150, 'W'));
    expectWidest(1);
    const int before = list.fontMetrics().horizontalAdvance(RowText(list, 1));
    QFont bigger = list.font();
    // A font sized in pixels reports a point size of -1, so whichever size is in use gets doubled.
    if (bigger.pointSize() > 0)
        bigger.setPointSize(bigger.pointSize() * 2);
    else
        bigger.setPixelSize(bigger.pixelSize() * 2);
    list.setFont(bigger);
    // Makes sure the new font really widens the text by more than the tolerance of 80; otherwise
    // widths remembered from the old font would pass the last check.
    ASSERT_GT(list.fontMetrics().horizontalAdvance(RowText(list, 1)), before + 100);
    expectWidest(1);
}

TEST_F(LaunchPageTest, ScanningButtonsSwitchTimer2) {
    Page().SpeedButton7Click();
    EXPECT_FALSE(Enabled("SpeedButton7"));
    EXPECT_TRUE(Enabled("SpeedButton8"));
    // The list cannot be refreshed by button while it is being scanned; stopping the scan is what
    // allows a new start.
    EXPECT_FALSE(Enabled("SpeedButton9"));
    EXPECT_TRUE(Timer2().isActive());
    EXPECT_TRUE(Page().IsScanning());
    click(Page(), "SpeedButton8");
    EXPECT_TRUE(Enabled("SpeedButton7"));
    EXPECT_FALSE(Timer2().isActive());
    EXPECT_FALSE(Page().IsScanning());
    EXPECT_THAT(Lines(), ElementsAre("Запуск сканирования списка задач : 31.03.2003 09:59:00",
                                     "Остановка сканирования списка задач : 31.03.2003 09:59:00"));
    EXPECT_FALSE(Exists(folder / "~31_03_2003_log.txt"));  // no save
}

TEST_F(LaunchPageTest, GaugeFillsOnceAMinuteWhileScanning) {
    auto& gauge = control<QProgressBar>(Page(), "Gauge1");
    // A tick without scanning must leave the bar at zero.
    Page().FastTick();
    EXPECT_EQ(gauge.value(), 0);
    Page().SpeedButton7Click();
    // Sixty steps of 1000 reach 60000. The next tick starts over at 0 and not at 1000, so a full
    // round takes 61 ticks.
    for (int i = 0; i < 60; ++i) Page().FastTick();
    EXPECT_EQ(gauge.value(), 60000);
    Page().FastTick();
    EXPECT_EQ(gauge.value(), 0);
    Page().FastTick();
    Page().SpeedButton8Click();
    Page().FastTick();
    EXPECT_EQ(gauge.value(), 1000);  // kept while scanning is off
}

// Paints of one widget and the rectangles they covered.
class PaintRecorder : public QObject {
  public:
    std::vector<QRect> rects;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        // False lets the event go on to the widget, which still paints itself; the filter only
        // watches.
        return false;
    }
};

// A step of the gauge repaints the strip around the end of the bar when the drawn width
// changes, and nothing when it does not.
TEST_F(LaunchPageTest, GaugeStepRepaintsOnlyWhereTheBarChanged) {
    Page().resize(630, 470);
    Page().show();
    Page().SpeedButton7Click();
    QApplication::processEvents();
    auto& gauge = control<Gauge>(Page(), "Gauge1");
    PaintRecorder paints;
    // Installed after the first show has been painted, so the recorder sees only what the steps
    // cause.
    gauge.installEventFilter(&paints);
    Page().FastTick();
    QApplication::processEvents();
    // One step asks for one paint of less than a quarter of the width but of the full height: only
    // the end of the bar moves, and it moves over the whole height.
    ASSERT_EQ(paints.rects.size(), 1u);
    EXPECT_LT(paints.rects[0].width(), gauge.width() / 4);
    EXPECT_EQ(paints.rects[0].height(), gauge.height());
    EXPECT_EQ(gauge.value(), 1000);

    gauge.setFixedWidth(30);  // narrower than 60 steps: most steps draw the same width
    QApplication::processEvents();
    // The new width has just caused a full paint, which is not to be counted among the steps.
    paints.rects.clear();
    int changes = 0;
    for (int i = 0; i < 10; ++i) {
        // Sixty steps on at most 30 pixels advance about half a pixel each, so many leave the
        // drawn width as it was. The width is compared before and after each tick, and the number
        // of paints must equal the number of real changes.
        const int before = gauge.DrawnWidth(gauge.value());
        Page().FastTick();
        if (gauge.DrawnWidth(gauge.value()) != before) ++changes;
        QApplication::processEvents();
    }
    EXPECT_LT(changes, 10);
    EXPECT_EQ(paints.rects.size(), static_cast<size_t>(changes));
    // The value still counts every step, the one before the narrowing and these ten, even where
    // nothing was drawn.
    EXPECT_EQ(gauge.value(), 11000);
}

// What the strips leave on the screen is what a whole paint of the gauge draws.
TEST_F(LaunchPageTest, GaugeStepsLeaveTheBarAWholePaintDraws) {
    Page().resize(630, 470);
    Page().show();
    Page().SpeedButton7Click();
    QApplication::processEvents();
    auto& gauge = control<Gauge>(Page(), "Gauge1");
    TickShown(37);
    const QPoint at = gauge.mapTo(gauge.window(), QPoint(0, 0));
    // Reads the pixels that are on the screen now. Grabbing the widget itself would draw it anew
    // and hide what the strips left behind, so this image must also be taken before the repaint
    // below.
    const QImage onScreen =
        gauge.screen()
            ->grabWindow(gauge.window()->winId(), at.x(), at.y(), gauge.width(), gauge.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    // Unlike update, repaint draws the whole widget at once, so the second image can be taken
    // directly after it.
    gauge.repaint();
    const QImage whole =
        gauge.screen()
            ->grabWindow(gauge.window()->winId(), at.x(), at.y(), gauge.width(), gauge.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(gauge.value(), 37000);
    EXPECT_TRUE(onScreen == whole);
}

// The style of the gauge, counting the bars it draws.
class CountingStyle : public QProxyStyle {
  public:
    int bars = 0;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // drawControl is const in QStyle, so the counter is raised through a cast. The styles in
        // these tests are not const objects, which makes the write well defined.
        if (element == CE_ProgressBar) ++const_cast<CountingStyle*>(this)->bars;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Gives the widget its own style for the scope, and the application's back at its end.
struct StyleFor {
    // A widget does not own the style set on it. Declare this after the style: it is then
    // destroyed first and detaches the style before the style goes, while the gauge lives on with
    // the fixture.
    StyleFor(QWidget& widget, QStyle& style) : widget_(widget) { widget.setStyle(&style); }
    ~StyleFor() { widget_.setStyle(nullptr); }
    StyleFor(const StyleFor&) = delete;
    StyleFor& operator=(const StyleFor&) = delete;

  private:
    QWidget& widget_;
};

// What the window shows at the gauge's place. One fixed pixel format makes two such images
// comparable.
QImage GaugeOnScreen(QWidget& gauge) {
    const QPoint at = gauge.mapTo(gauge.window(), QPoint(0, 0));
    return gauge.screen()
        ->grabWindow(gauge.window()->winId(), at.x(), at.y(), gauge.width(), gauge.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Whether the gauge on the screen is what a whole paint of it draws.
bool LooksWhole(QWidget& gauge) {
    // Taken before the repaint, which overwrites it. That repaint also makes the style draw one
    // more bar, so callers that count bars have to add one for each call.
    const QImage onScreen = GaugeOnScreen(gauge);
    gauge.repaint();
    const QImage whole = GaugeOnScreen(gauge);
    // Two null images would compare equal, so a failed grab must not pass as a match.
    return !whole.isNull() && onScreen == whole;
}

// The bar takes the same steps every minute: from the second minute on, the style draws none
// of them, and the screen shows what it would draw.
TEST_F(LaunchPageTest, GaugeStepsOfLaterMinutesPutBackWhatTheFirstOneDrew) {
    auto& gauge = control<Gauge>(Page(), "Gauge1");
    CountingStyle style;
    // Set before the minute of steps, so that the counter sees every bar of the first round. The
    // order of these two locals matters: the guard has to go before the style.
    StyleFor styled(gauge, style);
    ShowAMinuteOfSteps();
    EXPECT_EQ(gauge.value(), 0);  // round once, back at the start
    const int firstMinute = style.bars;
    // At least one bar for each of the 61 steps; the first show of the page may add more.
    EXPECT_GE(firstMinute, 61);

    TickShown(37);
    // The second round reaches the same widths, so 37 painted steps must not call the style at
    // all.
    EXPECT_EQ(style.bars, firstMinute);
    EXPECT_TRUE(LooksWhole(gauge));  // one whole paint
    Page().Timer2Timer();            // the scan empties the bar: one whole paint
    QApplication::processEvents();
    EXPECT_EQ(gauge.value(), 0);
    const int afterTheScan = style.bars;
    // The two bars are the repaint inside LooksWhole and the whole paint after the scan. The 37
    // steps before them added none.
    EXPECT_EQ(afterTheScan, firstMinute + 2);
    // A complete round after the scan has emptied the bar: what the first minute drew is still in
    // use.
    TickShown(61);
    EXPECT_EQ(style.bars, afterTheScan);
    EXPECT_EQ(gauge.value(), 0);
    EXPECT_TRUE(LooksWhole(gauge));
}

// A new look of the bar: the steps are drawn by the style again, in the new colours.
TEST_F(LaunchPageTest, GaugeStepsFollowANewLookOfTheBar) {
    auto& gauge = control<Gauge>(Page(), "Gauge1");
    CountingStyle style;
    StyleFor styled(gauge, style);
    ShowAMinuteOfSteps();
    QPalette palette = gauge.palette();
    palette.setColor(QPalette::Highlight, QColor(200, 30, 40));
    gauge.setPalette(palette);
    // The new palette itself causes a whole paint. It is handled here, before the count is taken,
    // so it is not mistaken for a step.
    QApplication::processEvents();
    const int beforeTheSteps = style.bars;
    TickShown(37);
    // One bar for each step: images kept from the old colours must not be put back. LooksWhole
    // then compares the strips with a fresh drawing.
    EXPECT_GE(style.bars, beforeTheSteps + 37);
    EXPECT_EQ(gauge.value(), 37000);
    EXPECT_TRUE(LooksWhole(gauge));
}

TEST_F(LaunchPageTest, LaunchWaitAndResumeInOrder) {
    // Mode "1" makes the launch wait for the unload archive.
    const std::string profile = AddTask("a", At("10:00", "1"));
    Page().SpeedButton9Click();
    Page().SpeedButton7Click();
    Page().Timer2Timer();
    EXPECT_TRUE(started.empty());  // 09:59: not yet
    EXPECT_EQ(TaskNow(), "");

    clock.set("31.03.2003 10:00:30");
    Page().Timer2Timer();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(edit.text(), "/opt/1c/1cv7s");  // trimmed in place
    EXPECT_TRUE(Page().IsWaiting());
    EXPECT_EQ(Page().WaitControlMode(), 1);
    // The archive's name is made at the launch from the prefix P and the current date; the page
    // then waits for that same file.
    const std::string unload = folder / "ZIP/P_1C_vygruzka_31_03_2003.zip";
    EXPECT_EQ(Page().WaitUnloadFile(), unload);
    EXPECT_EQ(RowMark(control<QListView>(Page(), "ListTask"), 0), Qt::Checked);
    EXPECT_THAT(Cp1251ToUtf8(TaskNow()), HasSubstr("{{a.ini}}"));
    // The date goes into the profile at the launch, not at the end of the wait, so a program
    // stopped in between does not start the task a second time that day.
    EXPECT_EQ(profile::ReadDateLastExec(profile), "31.03.2003");
    EXPECT_TRUE(Timer2().isActive());  // until the next fast tick

    clock.set("31.03.2003 10:00:31");
    Page().FastTick();
    EXPECT_FALSE(Timer2().isActive());
    // Another tick while nothing has happened: the suspension must not be written twice, as the
    // exact list of lines below shows.
    Page().FastTick();
    // An archive that exists but is still empty means the run has only begun to write it, so the
    // wait goes on.
    WriteFile(unload, "");
    Page().FastTick();
    EXPECT_TRUE(Page().IsWaiting());
    WriteFile(unload, "12345678");
    clock.set("31.03.2003 10:05:00");
    Page().FastTick();
    EXPECT_FALSE(Page().IsWaiting());
    EXPECT_TRUE(Timer2().isActive());
    // The complete order from launch to end. The suspension carries the time of the tick that made
    // it, 10:00:31, and the resumption that of the tick that saw the archive, 10:05:00.
    EXPECT_THAT(LinesFrom("Флаг"),
                ElementsAre("Флаг запуска установлен на : 31.03.2003",
                            "Сканирование списка задач приостановлено : 31.03.2003 10:00:31",
                            "Окончание ожидания. Размер файла=8  -> " + unload,
                            "Сканирование списка задач продолжено : 31.03.2003 10:05:00",
                            "Окончание: 31.03.2003 10:05:00", std::string(33, '=')));
    // The end of a wait also saves the protocol to the day's log file, with the closing lines
    // already in it.
    EXPECT_THAT(
        Cp1251ToUtf8(ReadFile(folder / "~31_03_2003_log.txt")),
        HasSubstr("Окончание: 31.03.2003 10:05:00\r\n=================================\r\n"));

    Page().Timer2Timer();  // launched today: not again
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(LaunchPageTest, ScanningSwitchedOffDuringAWaitStaysOff) {
    // Mode "3" is satisfied by either archive, so the copy alone ends this wait.
    AddTask("a", At("10:00", "3"));
    StartScanningAt("31.03.2003 10:00:00");
    Page().Timer2Timer();
    ASSERT_TRUE(Page().IsWaiting());
    Page().FastTick();
    // The scan timer already rests because of the wait. The click has to be remembered all the
    // same, so that the end of the wait does not start the timer again.
    Page().SpeedButton8Click();
    EXPECT_TRUE(Page().IsWaiting());  // the wait goes on
    WriteFile(folder / "ZIP/P_1C_copy_31_03_2003.zip", "xyz");
    Page().FastTick();
    EXPECT_FALSE(Page().IsWaiting());
    EXPECT_FALSE(Timer2().isActive());
    EXPECT_TRUE(Enabled("SpeedButton7"));
    // The usual line about the continued scan is absent: the wait ends, but scanning stays off as
    // the user left it.
    EXPECT_THAT(LinesFrom("Сканирование списка задач приостановлено"),
                ElementsAre(StartsWith("Сканирование списка задач приостановлено"),
                            StartsWith("Остановка сканирования списка задач"),
                            "Окончание ожидания. Размер файла=3  -> " +
                                folder / "ZIP/P_1C_copy_31_03_2003.zip",
                            "Окончание: 31.03.2003 10:00:00", std::string(33, '=')));
}

TEST_F(LaunchPageTest, AScanBeforeTheWaitingStepKeepsTheWait) {
    AddTask("a", At("10:00", "1"));
    AddTask("b", At("10:00"));
    StartScanningAt("31.03.2003 10:00:00");
    Page().Timer2Timer();
    ASSERT_TRUE(Page().IsWaiting());
    Page().Timer2Timer();  // before Timer1's next tick has suspended the scanning
    EXPECT_TRUE(Page().IsWaiting());
    // Task b is due as well, but a scan during a wait launches nothing and must not replace the
    // archive being waited for.
    EXPECT_EQ(started.size(), 1u);
    WriteFile(folder / "ZIP/P_1C_vygruzka_31_03_2003.zip", "xyz");
    Page().FastTick();
    EXPECT_FALSE(Page().IsWaiting());
    EXPECT_THAT(LinesFrom("Сканирование списка задач приостановлено"),
                Contains("Окончание ожидания. Размер файла=3  -> " +
                         folder / "ZIP/P_1C_vygruzka_31_03_2003.zip"));
}

TEST_F(LaunchPageTest, OneLaunchPerTickInListOrder) {
    AddTask("a", At("10:00"));
    AddTask("b", At("10:00"));
    StartScanningAt("31.03.2003 10:00:00");
    // Both tasks are due and neither waits for archives, yet a scan stops after its first
    // successful launch. The second one comes with the next scan, and a third scan finds both done
    // for the day.
    Page().Timer2Timer();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_THAT(started[0], HasSubstr("/PRM/a.prm"));
    EXPECT_FALSE(Page().IsWaiting());
    clock.set("31.03.2003 10:01:00");
    Page().Timer2Timer();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_THAT(started[1], HasSubstr("/PRM/b.prm"));
    Page().Timer2Timer();
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(LaunchPageTest, ATaskThatCannotBeLaunchedDoesNotHoldBackTheNext) {
    const std::string noPrm = AddTask("a", At("10:00"), false);
    ProfileSpec failing = At("10:00");
    AddTask("b", failing);
    // The fake start refuses any command line that contains "fails".
    IniWriteStr(files[1], "COMMON", "INI-string", "/Nfails");
    AddTask("c", At("10:00"));
    AddTask("d", At("10:00"));
    StartScanningAt("31.03.2003 10:00:00");
    Page().Timer2Timer();
    // Task a has no batch file and never reaches the start, so the two entries are b and c. Only a
    // successful launch ends the scan; the failures before it do not.
    ASSERT_EQ(started.size(), 2u);  // b failed to start, c started, d waits
    EXPECT_THAT(started[1], HasSubstr("/PRM/c.prm"));
    EXPECT_THAT(Lines(), Contains("Error !  Не указан exe-файл 1С или PRM-файл : " + noPrm));
    EXPECT_THAT(Lines(), Contains("Error !  Неудачный запуск 1С по системным причинам"));
    auto& list = control<QListView>(Page(), "ListTask");
    // The mark, the current row and the selection follow the task that started, not the one tried
    // before it.
    EXPECT_EQ(RowMark(list, 1), Qt::Unchecked);
    EXPECT_EQ(RowMark(list, 2), Qt::Checked);
    EXPECT_EQ(list.currentIndex().row(), 2);
    EXPECT_EQ(list.selectionModel()->selectedIndexes(), QModelIndexList{Row(list, 2)});

    clock.set("31.03.2003 10:01:00");
    Page().Timer2Timer();  // b is tried and fails again, quietly; d starts
    ASSERT_EQ(started.size(), 4u);
    EXPECT_THAT(started[3], HasSubstr("/PRM/d.prm"));
    auto lines = Lines();
    // Two scans met the same obstacles, but each message is written once a day.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Error !  Не указан exe-файл 1С или PRM-файл : " + noPrm),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Error !  Неудачный запуск 1С по системным причинам"),
              1);

    clock.set("01.04.2003 10:00:00");  // a new day: the stop is written again, once
    Page().Timer2Timer();
    // The new date began a new protocol, so a count of 1 here means that the message was written
    // again, not that it was kept from yesterday. The second line marks the change of date.
    lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Error !  Не указан exe-файл 1С или PRM-файл : " + noPrm),
              1);
    EXPECT_EQ(lines[1], "................. Переход с прошлой даты....................");
}

TEST_F(LaunchPageTest, AFailingStartIsRetriedEveryScanWithoutAFlood) {
    const std::string task = AddTask("a", At("10:00"));
    IniWriteStr(task, "COMMON", "INI-string", "/Nfails");
    StartScanningAt("31.03.2003 10:00:00");
    // Counts whole lines that match exactly; the numbers in the table below are totals since the
    // start.
    auto count = [&](const std::string& line) {
        const auto lines = Lines();
        return std::count(lines.begin(), lines.end(), line);
    };
    const std::string error = "Error !  Неудачный запуск 1С по системным причинам";
    const std::string again = "Error !  Неудачный запуск 1С повторяется : " + task;
    const std::string block = "======= <Запуск_процесса> =======";
    struct Step {
        const char* moment;
        size_t starts;  // starts tried so far
        long blocks, errors, agains;
    };
    // The pause between reminders is an hour, counted from the last line written: 10:59 is silent
    // and 11:00 speaks, then 11:59 is silent and 12:00 speaks. The start is tried at every scan
    // all the same.
    const Step steps[] = {
        {"31.03.2003 10:00:00", 1, 1, 1, 0},  // the whole block and its error
        {"31.03.2003 10:01:00", 2, 1, 1, 0},  // retried, nothing written
        {"31.03.2003 10:59:00", 3, 1, 1, 0},
        {"31.03.2003 11:00:00", 4, 1, 1, 1},  // an hour on: one short line
        {"31.03.2003 11:30:00", 5, 1, 1, 1},
        {"31.03.2003 11:59:00", 6, 1, 1, 1},
        {"31.03.2003 12:00:00", 7, 1, 1, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.moment);
        clock.set(s.moment);
        Page().Timer2Timer();
        EXPECT_EQ(started.size(), s.starts);
        EXPECT_EQ(count(block), s.blocks);
        EXPECT_EQ(count(error), s.errors);
        EXPECT_EQ(count(again), s.agains);
    }
    // The configurator is back: the launch is written whole, and the task is done for today.
    IniWriteStr(task, "COMMON", "INI-string", "/D /N");
    clock.set("31.03.2003 12:01:00");
    Page().Timer2Timer();
    EXPECT_EQ(started.size(), 8u);
    // Two blocks: the first failure and this success. The failures between them wrote none, so the
    // success has to end the silence for the task.
    EXPECT_EQ(count(block), 2);
    EXPECT_EQ(count("Флаг запуска установлен на : 31.03.2003"), 1);
    EXPECT_EQ(Lines().back(), "Флаг запуска установлен на : 31.03.2003");
}

TEST_F(LaunchPageTest, AFailingStartIsWrittenWholeAgainOnTheNextDay) {
    const std::string task = AddTask("a", At("10:00"));
    IniWriteStr(task, "COMMON", "INI-string", "/Nfails");
    StartScanningAt("31.03.2003 10:00:00");
    Page().Timer2Timer();
    clock.set("31.03.2003 10:01:00");
    Page().Timer2Timer();
    clock.set("01.04.2003 10:00:00");
    Page().Timer2Timer();
    const auto lines = Lines();
    // The protocol holds the new day only, so a count of 1 means the full block came back instead
    // of the short reminder. The attempts were three in all.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "======= <Запуск_процесса> ======="), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Error !  Неудачный запуск 1С по системным причинам"),
              1);
    EXPECT_EQ(started.size(), 3u);
}

TEST_F(LaunchPageTest, NoConfiguratorStopsEveryTaskQuietlyOncePerDay) {
    edit.setText("   ");
    AddTask("a", At("10:00"));
    AddTask("b", At("10:00"));
    StartScanningAt("31.03.2003 10:00:00");
    Page().Timer2Timer();
    // A second scan on the same day meets the same empty path and must add no lines.
    Page().Timer2Timer();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(edit.text(), "");
    EXPECT_THAT(LinesFrom("Error"),
                ElementsAre("Error !  Не указан exe-файл 1С или PRM-файл : " + files[0],
                            "Error !  Не указан exe-файл 1С или PRM-файл : " + files[1]));
    // The scan keeps running, so a path entered later takes effect without a new start.
    EXPECT_TRUE(Timer2().isActive());
}

TEST_F(LaunchPageTest, ABraceInTheCommentDoesNotDisableTheTask) {
    ProfileSpec spec = At("10:00");
    // A line of the list ends with the file name in double braces, and this comment contains both
    // pairs. The launch shows that the task is still matched with a.ini.
    spec.comment = "База {1} }}{{ x";
    AddTask("a", spec);
    StartScanningAt("31.03.2003 10:00:00");
    Page().Timer2Timer();
    EXPECT_EQ(started.size(), 1u);
    EXPECT_THAT(Lines(), Contains("<<<   База {1} }}{{ x -> Пн-10:00 Вт-10:00  {{a.ini}}   >>>"));
}

TEST_F(LaunchPageTest, ANewDateSavesTheOldDayStartsANewProtocolAndRefreshes) {
    AddTask("a", At("23:00"));
    ProfileSpec tuesday;
    tuesday.times = {{2, "00:00"}};
    AddTask("t", tuesday);
    clock.set("31.03.2003 23:59:58");
    // One tick on the old day, so that the next one is the first to meet a new date.
    Page().FastTick();
    Page().SpeedButton9Click();
    Page().SpeedButton7Click();
    // Task t is for Tuesday, so on Monday only a is listed.
    ASSERT_EQ(Page().TaskProfilePaths().size(), 1u);
    // Not yet saved by anything: the change of date has to write the old protocol to its own file
    // before clearing it, or this line would be lost.
    protocol.Append(Ru("последняя строка дня"));

    clock.set("01.04.2003 00:00:01");
    Page().FastTick();
    const std::string oldDay = Cp1251ToUtf8(ReadFile(folder / "~31_03_2003_log.txt"));
    EXPECT_THAT(oldDay, HasSubstr("последняя строка дня\r\n"));
    EXPECT_THAT(Lines(),
                ElementsAre("", "................. Переход с прошлой даты....................", "",
                            "", "", "Обновление списка задач : 01.04.2003 00:00:01"));
    // The new file holds the heading but not the refresh line that the protocol already shows, so
    // the save comes before the refresh.
    EXPECT_EQ(Cp1251ToUtf8(ReadFile(folder / "~01_04_2003_log.txt")),
              "\r\n................. Переход с прошлой даты....................\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(Page().IsScanning());
    EXPECT_TRUE(Timer2().isActive());
    EXPECT_THAT(Page().TaskProfilePaths(), ElementsAre(files[0], files[1]));
    // The refreshed list holds the Tuesday task, which is due at 00:00, so the first scan after
    // midnight can start it.
    Page().Timer2Timer();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_THAT(started[0], HasSubstr("/PRM/t.prm"));
}

TEST_F(LaunchPageTest, AProfileThatRefusesTheDateIsNotStartedTwice) {
    const std::string profile = AddTask("a", At("10:00"));
    // The profile's folder takes no new file: the write of DateLastExec is skipped.
    ReadOnlyMountHere readOnly(folder / "TASK");
    // The read-only mount is not available everywhere; without it the test would prove nothing, so
    // it is skipped with the reason.
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    StartScanningAt("31.03.2003 10:00:00");
    Page().Timer2Timer();
    clock.set("31.03.2003 10:01:00");
    Page().Timer2Timer();
    // The profile has no date, so only the page's own memory of the launch keeps the second scan
    // from starting the task again.
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(profile::ReadDateLastExec(profile), "");
    const auto lines = Lines();
    // The protocol must not claim a date that is not on the disk; it holds the error instead, once
    // for two scans.
    for (const auto& line : lines) EXPECT_NE(line.rfind("Флаг запуска установлен", 0), 0u) << line;
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "Error !  Флаг запуска не записан : " + profile), 1);
    clock.set("01.04.2003 10:00:00");  // the next day it is due again
    Page().Timer2Timer();
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(LaunchPageTest, ADateThatCouldNotBeWrittenLandsAtALaterScan) {
    const std::string profile = AddTask("a", At("10:00"));
    StartScanningAt("31.03.2003 10:00:00");
    {
        // The folder is read-only to the end of this block only; leaving it lets the later scan
        // write.
        ReadOnlyMountHere readOnly(folder / "TASK");
        if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
        Page().Timer2Timer();
        clock.set("31.03.2003 10:01:00");
        Page().Timer2Timer();  // written again, and refused again
        EXPECT_EQ(started.size(), 1u);
        EXPECT_EQ(profile::ReadDateLastExec(profile), "");
    }
    // The disk takes files again: the next scan writes the date and says when.
    clock.set("31.03.2003 10:02:00");
    // The pending date is written by an ordinary scan, with no new launch. The line names both the
    // day of the launch and the moment at which the date was stored.
    Page().Timer2Timer();
    EXPECT_EQ(profile::ReadDateLastExec(profile), "31.03.2003");
    EXPECT_THAT(
        Lines(),
        Contains("Флаг запуска записан позднее : 31.03.2003  (31.03.2003 10:02:00)  " + profile));
    EXPECT_EQ(started.size(), 1u);
    // A restart the same day finds the task launched.
    page.reset();
    // The new page remembers no launches, so only the date in the profile can stop a second start.
    StartScanningAt("31.03.2003 10:03:00");
    Page().Timer2Timer();
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(LaunchPageTest, ALaunchThatStraddlesMidnightIsRecordedUnderTheDayItWasDue) {
    const std::string profile = AddTask("a", At("23:59"));
    StartScanningAt("31.03.2003 23:59:59");
    // This start moves the clock across midnight while the launch is under way, so the page sees
    // one date before it and another after it.
    Page().SetStartProgram([this](const ProcessSpec&) {
        started.push_back("a");
        clock.set("01.04.2003 00:00:01");  // the renaming and the start took two seconds
        return StartOutcome{true, 0, 0};
    });
    Page().Timer2Timer();
    // If the date after the start were recorded, 01.04.2003 would count as done, and the run due
    // at 23:59 that evening would be skipped.
    EXPECT_EQ(profile::ReadDateLastExec(profile), "31.03.2003");
    EXPECT_THAT(Lines(), Contains("Флаг запуска установлен на : 31.03.2003"));
    // The new day's own run still comes.
    clock.set("01.04.2003 23:59:00");
    Page().Timer2Timer();
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(profile::ReadDateLastExec(profile), "01.04.2003");
}

TEST_F(LaunchPageTest, ABatchFileThatRefusesTheNewNamesIsPassedOver) {
    AddTask("a", At("10:00"));
    AddTask("b", At("10:00"));
    // A folder of the same name cannot be opened for writing. The new archive names are written
    // before the start, so when that is refused the task is not started with the old names and the
    // scan goes on to b.
    std::filesystem::remove(folder / "PRM/a.prm");
    std::filesystem::create_directory(folder / "PRM/a.prm");  // a folder in place of the file
    StartScanningAt("31.03.2003 10:00:00");
    Page().Timer2Timer();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_THAT(started[0], HasSubstr("/PRM/b.prm"));
    EXPECT_THAT(Lines(), Contains(StartsWith("Error !  Unable to write to")));
    EXPECT_TRUE(Timer2().isActive());
}

TEST_F(LaunchPageTest, UnderWineAPathWithoutANativeFileIsNamedOnceAndPassedOver) {
    // A prefix with c: alone; task a names its batch file on d:, which has no link.
    const std::string prefix = folder / "prefix";
    std::filesystem::create_directories(prefix + "/dosdevices");
    // Wine finds its drives as links in dosdevices. With this one, C:\PRM\b.prm is PRM/b.prm in
    // the test's folder, and a D: path leads nowhere.
    std::filesystem::create_directory_symlink(folder.path(), prefix + "/dosdevices/c:");
    std::filesystem::create_directories(folder / "TASK");
    WriteFile(folder / "1cv7s.exe", "MZ");
    ProfileSpec onD = At("10:00");
    onD.prmFile = "D:\\PRM\\a.prm";
    WriteProfile(folder / "TASK/a.ini", onD);
    files.push_back(folder / "TASK/a.ini");
    AddTask("b", At("10:00"));
    edit.setText("C:\\1cv7s.exe");
    Page().SetWineSettings([&] { return WineSettings{"/usr/bin/wine", prefix}; });
    StartScanningAt("31.03.2003 10:00:00");
    Page().Timer2Timer();
    ASSERT_EQ(started.size(), 1u);
    // The program is started through wine with its Windows path unchanged, while the batch file of
    // b, given as a native path in the profile, is turned into a C: path for it.
    EXPECT_THAT(started[0], StartsWith("/usr/bin/wine C:\\1cv7s.exe CONFIG"));
    EXPECT_THAT(started[0], HasSubstr("/@C:\\PRM\\b.prm"));
    clock.set("31.03.2003 10:01:00");
    Page().Timer2Timer();
    const auto lines = Lines();
    // Task a is tried at both scans but named only once; the line gives the path and the profile
    // that holds it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Error !  Путь не найден под wine : D:\\PRM\\a.prm  (задание : " +
                             files[0] + ")"),
              1);
}

TEST_F(LaunchPageTest, DamagedBatchFilesNeverStopTheScheduler) {
    for (const char* name : {"garbage", "empty", "dangling", "huge", "good"})
        AddTask(name, At("10:00"));
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end.
    WriteFile(folder / "PRM/garbage.prm", std::string("\0\xff[GENERAL\n=\r\r[[\0UnloadToFile", 26));
    WriteFile(folder / "PRM/empty.prm", "");
    std::filesystem::remove(folder / "PRM/dangling.prm");
    // The link leads into a folder that does not exist, so the file can be neither read nor
    // created through it.
    ASSERT_EQ(
        symlink((folder / "PRM/nowhere/x.prm").c_str(), (folder / "PRM/dangling.prm").c_str()), 0);
    // Four megabytes in a single value, well over the bound of 1 MB for files of this kind.
    WriteFile(folder / "PRM/huge.prm",
              "[GENERAL]\r\nOutput=\"" + std::string(4 * 1024 * 1024, 'h') + "\"\r\n");
    Page().SpeedButton9Click();
    Page().SpeedButton7Click();
    // Six scans for five tasks: even if each of the damaged ones took a scan of its own, the good
    // one still gets its turn.
    for (int minute = 0; minute < 6; ++minute) {
        clock.set("31.03.2003 10:0" + std::to_string(minute) + ":00");
        Page().Timer2Timer();
        EXPECT_TRUE(Timer2().isActive());
    }
    std::vector<std::string> good;
    for (const auto& line : started)
        if (line.find("/PRM/good.prm") != std::string::npos) good.push_back(line);
    // How the damaged tasks fare is left open here; what counts is that the good one runs exactly
    // once and that scanning never stops.
    EXPECT_EQ(good.size(), 1u);
    EXPECT_LE(started.size(), 6u);  // at most one per tick
}

TEST_F(LaunchPageTest, FilesOverTheBoundAreNotedOncePerDayAndTheOthersRun) {
    const std::string bigProfile = AddTask("a", At("10:00"));
    AddTask("b", At("10:00"));
    AddTask("c", At("10:00"));
    // A comment line as long as the limit itself, so the file goes over it while its settings stay
    // valid: it is refused for its size alone.
    const std::string padding = "; " + std::string(kIniFileLimit, 'x') + "\r\n";
    WriteFile(bigProfile, ProfileText(At("10:00")) + padding);
    const std::string bigPrm = folder / "PRM/b.prm";
    const std::string prmBefore = ReadFile(bigPrm) + padding;
    WriteFile(bigPrm, prmBefore);
    const std::string profileNote = "Error !  Файл поврежден (больше 1 МБ), не читается : ";
    auto count = [&](const std::string& line) {
        const auto lines = Lines();
        return std::count(lines.begin(), lines.end(), line);
    };

    StartScanningAt("31.03.2003 10:00:00");
    // An oversized profile is refused when the list is read, an oversized batch file only at the
    // launch. So a is absent from the list, while b is listed and passed over by the scan.
    EXPECT_EQ(RowCount(control<QListView>(Page(), "ListTask")), 2);  // b and c
    EXPECT_EQ(count(profileNote + bigProfile), 1);
    Page().Timer2Timer();
    ASSERT_EQ(started.size(), 1u);  // b is refused, c runs
    EXPECT_THAT(started[0], HasSubstr("/PRM/c.prm"));
    EXPECT_EQ(count(profileNote + bigPrm), 1);
    // Refused before anything is written: shortening or rewriting such a file would destroy what
    // it holds.
    EXPECT_EQ(ReadFile(bigPrm), prmBefore);  // no new names written into it

    clock.set("31.03.2003 10:01:00");
    Page().Timer2Timer();
    // Both ways to meet the files again on the same day, a scan and a refresh, must stay silent.
    Page().SpeedButton9Click();
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(count(profileNote + bigProfile), 1);
    EXPECT_EQ(count(profileNote + bigPrm), 1);

    clock.set("01.04.2003 10:00:00");  // a new day notes them again, once
    // The first scan of the new day refreshes the list and tries the launches, so it meets both
    // files; the second shows that the notes are again written once.
    Page().Timer2Timer();
    Page().Timer2Timer();
    EXPECT_EQ(count(profileNote + bigProfile), 1);
    EXPECT_EQ(count(profileNote + bigPrm), 1);
}

TEST_F(LaunchPageTest, AListedTaskMadeInactiveAfterTheRefreshIsStillLaunched) {
    const std::string profile = AddTask("a", At("10:00"));
    Page().SpeedButton9Click();
    // The scan works from the list as last read and does not look at this setting again, so a
    // change takes effect with the next refresh.
    IniWriteStr(profile, "COMMON", "Active", "0");
    // Five hours after the task's time: a task not yet launched stays due for the rest of its day.
    clock.set("31.03.2003 15:00:00");
    Page().SpeedButton7Click();
    Page().Timer2Timer();
    EXPECT_EQ(started.size(), 1u);
    Page().SpeedButton8Click();
    Page().SpeedButton9Click();  // the next refresh leaves it out
    EXPECT_TRUE(Page().TaskProfilePaths().empty());
}

}  // namespace
}  // namespace kelv::test
