// A month of nights on the test clock: 20 profiles with varied weekdays, times and control
// modes; simulated configurator runs of varied length write their archives some time after the
// start. Every task must run exactly once on each of its days, never twice, never early.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "prm/PrmFile.h"
#include "scheduler/DueCheck.h"
#include "scheduler/Protocol.h"
#include "scheduler/SchedulerFixtures.h"
#include "scheduler/ui/LaunchPage.h"
#include "testsupport/ManualClock.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/ScriptedDialogs.h"

namespace kelv::test {
namespace {

constexpr int kDays = 30;
const time_t kStart = 1049068800;  // 31.03.2003 00:00:00 (UTC), a Monday

Moment MomentAt(long seconds) {
    time_t t = kStart + seconds;
    std::tm tm{};
    gmtime_r(&t, &tm);
    Moment m;
    m.year = static_cast<uint16_t>(tm.tm_year + 1900);
    m.month = static_cast<uint16_t>(tm.tm_mon + 1);
    m.day = static_cast<uint16_t>(tm.tm_mday);
    m.hour = static_cast<uint16_t>(tm.tm_hour);
    m.minute = static_cast<uint16_t>(tm.tm_min);
    m.second = static_cast<uint16_t>(tm.tm_sec);
    return m;
}

struct Task {
    std::string profile, prm;
    std::map<int, std::string> times;  // weekday -> stored time
    int mode = 0;
};

struct PendingWrite {
    long at;  // simulated second
    std::string path;
};

TEST(MonthSimulation, EveryTaskRunsOnceOnEachOfItsDays) {
    EnsureApplication();
    TempFolder folder;
    for (const char* sub : {"TASK", "PRM", "ZIP"}) std::filesystem::create_directory(folder / sub);
    std::mt19937 random(20030331);
    const int modes[] = {0, 1, 2, 3, 4, 7};
    std::vector<Task> tasks;
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i) {
        Task task;
        char name[16];
        std::snprintf(name, sizeof name, "base%02d", i);
        task.profile = folder / ("TASK/" + std::string(name) + ".ini");
        task.prm = folder / ("PRM/" + std::string(name) + ".prm");
        task.mode = modes[i % 6];
        for (int day = 1; day <= 7; ++day) {
            if (random() % 10 >= 6) continue;
            char time[16];
            const unsigned hour = random() % 22, minute = random() % 60;
            if (random() % 4 == 0)
                std::snprintf(time, sizeof time, "%02u:%02u:%02u", hour, minute,
                              unsigned(random() % 60));
            else
                std::snprintf(time, sizeof time, "%02u:%02u", hour, minute);
            task.times[day] = time;
        }
        if (i == 5) task.times[3] = "25:99";  // never due
        if (i == 6) task.times[4] = "9:30";   // never due until the editor rewrites it
        ProfileSpec spec;
        spec.comment = i == 7 ? "Склад {главный} }" : "База " + std::to_string(i);
        spec.prmFile = task.prm;
        spec.controlMode = std::to_string(task.mode);
        spec.insertDate = i % 4 == 3 ? "0" : "1";  // fixed names get "-N" from the second run on
        spec.prefix = name;
        spec.times = task.times;
        WriteProfile(task.profile, spec);
        const bool unload = task.mode == 1 || task.mode >= 3 || i % 2 == 0;
        const bool save = task.mode == 2 || task.mode >= 4 || (task.mode == 0 && i % 3 == 0);
        WritePrm(task.prm, {folder / ("ZIP/" + std::string(name) + ".log"),
                            folder / ("ZIP/" + std::string(name) + "u.zip"),
                            folder / ("ZIP/" + std::string(name) + "c.zip"), unload, save});
        files.push_back(task.profile);
        tasks.push_back(task);
    }

    ManualClock clock;
    clock.set(MomentAt(0));
    Protocol protocol(folder.cp1251());
    ScriptedDialogs dialogs;
    QLineEdit edit(QString::fromUtf8("/opt/1c/1cv7s"));
    LaunchPage page({folder.cp1251(), protocol, dialogs, edit, [&] { return files; }});
    auto& timer2 = *page.findChild<QTimer*>("Timer2");

    long now = 0;
    std::vector<PendingWrite> pending;
    std::map<std::pair<size_t, int>, std::vector<long>> starts;  // (task, day) -> seconds
    page.SetStartProgram([&](const ProcessSpec& spec) {
        const std::string commandLine = spec.arguments.empty() ? "" : spec.arguments.back();
        size_t task = 0;
        while (task < tasks.size() && commandLine != "/@" + tasks[task].prm) ++task;
        EXPECT_LT(task, tasks.size()) << commandLine;
        if (task == tasks.size()) return StartOutcome{};
        starts[{task, static_cast<int>(now / 86400)}].push_back(now);
        // The run writes what its batch file asks for, after a while.
        const std::string& prm = tasks[task].prm;
        const long length = static_cast<long>(random() % 300);
        if (prm::ReadFileNameValue(prm, prm::kGeneral, "UnloadData") == "1")
            pending.push_back(
                {now + length, prm::ReadFileNameValue(prm, prm::kUnloadData, prm::kUnloadToFile)});
        if (prm::ReadFileNameValue(prm, prm::kGeneral, "SaveData") == "1")
            pending.push_back(
                {now + length / 2, prm::ReadFileNameValue(prm, prm::kSaveData, prm::kSaveToFile)});
        return StartOutcome{true, 0, 0};
    });
    auto stepTo = [&](long second) {
        now = second;
        clock.set(MomentAt(now));
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->at <= now) {
                WriteFile(Cp1251ToUtf8(it->path), "archive");
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    };

    page.FastTick();
    page.SpeedButton9Click();
    page.SpeedButton7Click();
    for (long minute = 0; minute < kDays * 1440L; ++minute) {
        stepTo(minute * 60);
        page.FastTick();
        if (timer2.isActive()) page.Timer2Timer();
        for (int second = 1; second < 60 && page.IsWaiting(); ++second) {
            stepTo(minute * 60 + second);
            page.FastTick();
        }
    }

    int runs = 0;
    for (size_t t = 0; t < tasks.size(); ++t) {
        for (int day = 0; day < kDays; ++day) {
            const Moment midnight = MomentAt(day * 86400L);
            const int weekday = DayOfWeekMonday(midnight);
            auto it = tasks[t].times.find(weekday);
            const auto found = starts.find({t, day});
            const size_t count = found == starts.end() ? 0 : found->second.size();
            const int32_t key = it == tasks[t].times.end() ? kNoKey : LaunchTimeKey(it->second);
            if (key == kNoKey) {
                EXPECT_EQ(count, 0u) << "task " << t << " day " << day;
                continue;
            }
            ASSERT_EQ(count, 1u) << "task " << t << " day " << day << " time " << it->second;
            const long startedAt = found->second[0] - day * 86400L;
            EXPECT_GE(startedAt / 3600 * 100 + startedAt % 3600 / 60, key)
                << "task " << t << " day " << day;
            ++runs;
        }
    }
    EXPECT_GT(runs, 200);
    EXPECT_FALSE(page.IsWaiting());
}

}  // namespace
}  // namespace kelv::test
