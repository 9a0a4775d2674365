// The scheduler inside the whole window: Timer1 ticks (the fixture's tick) and Timer2 ticks on
// the test clock, the stand-in configurator started for real.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QListView>
#include <QTimer>
#include <filesystem>

#include "app/MainWindow.h"
#include "scheduler/SchedulerFixtures.h"
#include "scheduler/ui/LaunchPage.h"
#include "tasks/TaskProfile.h"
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

// Each test adds its tasks first and then calls p.start(), so that the window finds the profiles
// when it fills its list. The tests drive time by hand: page.Timer2Timer() is one scan of the
// list, p.tick() one tick of Timer1.
class WindowScheduleTest : public ::testing::Test {
  protected:
    // Runs before the test body, so the folders and the settings file are in place before the test
    // starts the window.
    void SetUp() override {
        // The stand-in starts for real but writes nothing: the test makes the archives.
        setenv("FAKE1C_WRITE_NOTHING", "1", 1);
        namespace fs = std::filesystem;
        for (const char* sub : {"TASK", "PRM", "ZIP"}) fs::create_directories(p.folder / sub);
        WriteFile(p.settingsFilePath(), "[1C]\r\n1C-exe=\"" + std::string(STANDIN_BIN) +
                                            "\"\r\n[COOMON]\r\nExecTasksWithStart=1\r\n");
    }
    // The variable belongs to the whole process, so it would otherwise reach tests that run later.
    void TearDown() override { unsetenv("FAKE1C_WRITE_NOTHING"); }

    // The time is entered for day 1, Monday, which is the weekday of 31.03.2003. The name serves
    // as the file name of both files and as the prefix of the archives: "a" gives a.ini, a.prm and
    // a_1C_vygruzka_31_03_2003.zip. Returns the path of the profile, from which a test can read
    // the date of the last launch.
    std::string AddTask(const std::string& name, const std::string& time, const std::string& mode) {
        ProfileSpec spec;
        spec.comment = "Задача " + name;
        spec.prmFile = p.folder / ("PRM/" + name + ".prm");
        spec.prefix = name;
        spec.controlMode = mode;
        spec.times = {{1, time}};
        // The names r.log, u.zip and c.zip are those before the launch; the launch puts dated
        // names in the same folder in their place.
        WritePrm(spec.prmFile, {p.folder / "ZIP/r.log", p.folder / "ZIP/u.zip",
                                p.folder / "ZIP/c.zip", true, true});
        const std::string path = p.folder / ("TASK/" + name + ".ini");
        WriteProfile(path, spec);
        return path;
    }

    // The protocol lines from the first launch block on, without the lines of the stand-in's
    // end: it ends at once, at a moment of its own, and so its line may come at any tick.
    std::vector<std::string> FromLaunch() {
        auto lines = WithoutExitLines(p.protocolLines());
        // Without a launch block find() gives end() and the result is empty. The first test relies
        // on this to show that nothing was launched at 09:59.
        auto at = std::find(lines.begin(), lines.end(), "======= <Запуск_процесса> =======");
        return {at, lines.end()};
    }
    // Takes the list by value, so the lines are erased from a copy and the caller's list stays
    // whole.
    static std::vector<std::string> WithoutExitLines(std::vector<std::string> lines) {
        // rfind with position 0 can match at the start of the line alone, so a line that has these
        // words further on is kept.
        std::erase_if(lines, [](const std::string& l) { return l.rfind("Завершение 1С", 0) == 0; });
        return lines;
    }

    ProgramFixture p;
};

// Control passes from one timer to the other: Timer2 launches the task, the next tick of Timer1
// stops Timer2, and the tick that finds both archives starts it again.
TEST_F(WindowScheduleTest, ADueTaskRunsThroughBothTimersWithItsLinesInOrder) {
    const std::string profile = AddTask("a", "10:00", "4");
    TForm1& w = p.start();
    LaunchPage& page = w.launchPage();
    ASSERT_TRUE(page.IsScanning());
    ASSERT_EQ(page.TaskProfilePaths().size(), 1u);
    page.Timer2Timer();  // 09:59
    EXPECT_THAT(FromLaunch(), ElementsAre());

    p.clock.set("31.03.2003 10:00:00");
    page.Timer2Timer();
    ASSERT_TRUE(page.IsWaiting());
    // The date is stored at the launch, not at the end of the wait.
    EXPECT_EQ(profile::ReadDateLastExec(profile), "31.03.2003");
    // Each step gets a second of its own, so the times in the protocol tell which tick wrote a
    // line: 10:00:01 for the pause, 10:00:03 for the end.
    p.clock.set("31.03.2003 10:00:01");
    p.tick();
    EXPECT_FALSE(control<QTimer>(w, "Timer2").isActive());
    const std::string unload = p.folder / "ZIP/a_1C_vygruzka_31_03_2003.zip";
    const std::string copy = p.folder / "ZIP/a_1C_copy_31_03_2003.zip";
    // Six bytes here and four in the copy, which return as "Размер файла=6" and "Размер файла=4"
    // in the protocol.
    WriteFile(unload, "unload");
    p.clock.set("31.03.2003 10:00:02");
    p.tick();
    EXPECT_TRUE(page.IsWaiting());  // mode 4 wants both
    WriteFile(copy, "copy");
    p.clock.set("31.03.2003 10:00:03");
    p.tick();
    EXPECT_FALSE(page.IsWaiting());
    EXPECT_TRUE(control<QTimer>(w, "Timer2").isActive());

    const auto lines = FromLaunch();
    // Twelve lines of the launch block, 0 to 11, and the seven compared below from index 12 on.
    // The exact count must hold before the lines are taken by index.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[2], "<<<   Задача a -> Пн-10:00  {{a.ini}}   >>>");
    EXPECT_EQ(lines[3], "Строка инициализации 1С    : \"" + std::string(STANDIN_BIN) +
                            "\" CONFIG /D /N /P /@\"" + p.folder / "PRM/a.prm\"");
    EXPECT_EQ(lines[10], "    Оба файла НЕнулевой длины : <" + unload + ">  И  <" + copy + ">");
    EXPECT_THAT(std::vector<std::string>(lines.begin() + 12, lines.end()),
                ElementsAre("Флаг запуска установлен на : 31.03.2003",
                            "Сканирование списка задач приостановлено : 31.03.2003 10:00:01",
                            "Окончание ожидания. Размер файла=6  -> " + unload,
                            "Окончание ожидания. Размер файла=4  -> " + copy,
                            "Сканирование списка задач продолжено : 31.03.2003 10:00:03",
                            "Окончание: 31.03.2003 10:00:03", std::string(33, '=')));
    EXPECT_EQ(p.protocolFileLines(), p.protocolLines());  // saved at the end of the wait

    // A time that has passed still counts as due, as the next test shows with 09:00 at 09:59. So
    // it is the stored date that holds the task back here.
    p.clock.set("31.03.2003 10:01:03");
    page.Timer2Timer();
    EXPECT_FALSE(page.IsWaiting());  // launched today: not again
}

// Mode 1 ends the wait on the unload archive alone; no copy is made here.
TEST_F(WindowScheduleTest, ScanningSwitchedOffDuringTheWaitStaysOffAfterIt) {
    AddTask("a", "09:00", "1");
    TForm1& w = p.start();
    LaunchPage& page = w.launchPage();
    page.Timer2Timer();  // 09:59, due since 09:00
    ASSERT_TRUE(page.IsWaiting());
    p.tick();
    // By now the tick above has already stopped Timer2 for the wait. The click must therefore
    // change what happens after the wait, not just the state of the timer.
    click(w, "SpeedButton8");
    EXPECT_TRUE(control<QWidget>(w, "SpeedButton7").isEnabled());
    EXPECT_TRUE(control<QWidget>(w, "SpeedButton9").isEnabled());
    p.tick();
    EXPECT_TRUE(page.IsWaiting());
    WriteFile(p.folder / "ZIP/a_1C_vygruzka_31_03_2003.zip", "z");
    p.tick();
    EXPECT_FALSE(page.IsWaiting());
    // In the test above the end of the wait starts Timer2 again; here the click has cancelled
    // that.
    EXPECT_FALSE(control<QTimer>(w, "Timer2").isActive());
    EXPECT_FALSE(page.IsScanning());
    EXPECT_THAT(p.protocolLines(),
                Not(Contains(StartsWith("Сканирование списка задач продолжено"))));
    // The end of the task is still recorded. The clock was not moved, so the time is that of the
    // start, 09:59:00: the wait depends on ticks and files, not on time passed.
    EXPECT_THAT(p.protocolLines(), Contains(StartsWith("Окончание: 31.03.2003 09:59:00")));
    // Switched on again, the scan resumes as usual.
    click(w, "SpeedButton7");
    EXPECT_TRUE(control<QTimer>(w, "Timer2").isActive());
}

TEST_F(WindowScheduleTest, MidnightBringsTheNewWeekdaysTasksWhileScanning) {
    AddTask("a", "23:00", "0");
    ProfileSpec tuesday;
    tuesday.comment = "Вторник";
    tuesday.prmFile = p.folder / "PRM/t.prm";
    // Day 2 is Tuesday, and 00:00 is due from the first moment of the day.
    tuesday.times = {{2, "00:00"}};
    WritePrm(tuesday.prmFile, {"", p.folder / "ZIP/t.zip", ""});
    WriteProfile(p.folder / "TASK/t.ini", tuesday);
    // Set before the start, so that the window opens on Monday and lists Monday's task.
    p.clock.set("31.03.2003 23:59:59");
    TForm1& w = p.start();
    LaunchPage& page = w.launchPage();
    page.Timer2Timer();
    ASSERT_THAT(p.protocolLines(), Contains(StartsWith("Флаг запуска установлен на : 31.03.2003")));
    // Taken before the tick, because the change of date begins the protocol anew and Monday's
    // lines are then found in the file alone.
    const auto before = p.protocolLines();

    p.clock.set("01.04.2003 00:00:00");
    // The change of date is noticed by Timer1; Timer2 is called later, for the launch itself.
    p.tick();
    // The old day's file got every line of that day.
    EXPECT_THAT(Cp1251ToUtf8(ReadFile(p.folder / "~31_03_2003_log.txt")),
                HasSubstr(before.back() + "\r\n"));
    EXPECT_THAT(WithoutExitLines(p.protocolLines()),
                ElementsAre("", "................. Переход с прошлой даты....................", "",
                            "", "", "Обновление списка задач : 01.04.2003 00:00:00"));
    EXPECT_TRUE(page.IsScanning());
    // One row is left: Tuesday's task has replaced Monday's.
    ASSERT_EQ(RowCount(control<QListView>(w, "ListTask")), 1);
    page.Timer2Timer();
    EXPECT_THAT(p.protocolLines(), Contains("<<<   Вторник -> Вт-00:00  {{t.ini}}   >>>"));
}

}  // namespace
}  // namespace kelv::test
