// A month of nights on the test clock: 20 profiles with varied weekdays, times and control
// modes; simulated configurator runs of varied length write their archives some time after the
// start. Every task must run exactly once on each of its days, never twice, never early; also
// when runs fail in every way a run can: starts refused, non-zero exits, archives never
// written, runs that hang (some deaf to SIGTERM) until the time limit stops them.

#include <gtest/gtest.h>
#include <signal.h>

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
#include "scheduler/RunHistory.h"
#include "scheduler/SchedulerFixtures.h"
#include "scheduler/ui/LaunchPage.h"
#include "testsupport/ManualClock.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/ScriptedDialogs.h"

namespace kelv::test {
namespace {

// Days are numbered 0 to 29. As 30 = 4 * 7 + 2, Monday and Tuesday come five times and the other
// weekdays four times.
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

// The index in the tasks vector is the number that starts, planned and refused use as their key.
// Weekdays run from 1 for Monday to 7, and the time is kept as stored, valid or not.
struct Task {
    std::string profile, prm;
    std::map<int, std::string> times;  // weekday -> stored time
    int mode = 0;
};

struct PendingWrite {
    long at;  // simulated second
    std::string path;
};

// How a simulated run behaves.
enum class Behaviour { Clean, ExitCode, NoArchives, Hang, HangDeafToTerm, HangAfterArchives };

// A simulated configurator process.
struct Simulated {
    long endsAt = -1;  // simulated second of its end; -1: only a signal ends it
    int code = 0;
    int signal = 0;
    bool deafToTerm = false;
};

// Time moves only through StepTo, which sets both `now` and the clock. The start functions of the
// two tests fill starts and pending, StepTo delivers the archives that have fallen due, and
// CheckOncePerDay holds starts against the times in tasks.
class MonthSimulation : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* sub : {"TASK", "PRM", "ZIP"})
            std::filesystem::create_directory(folder / sub);
        MakeTasks();
        clock.set(MomentAt(0));
    }

    // Draws from one generator with a fixed seed, which the tests go on using for run lengths and
    // behaviours. One draw more or less here changes the whole month after it.
    void MakeTasks() {
        const int modes[] = {0, 1, 2, 3, 4, 7};
        for (int i = 0; i < 20; ++i) {
            Task task;
            char name[16];
            std::snprintf(name, sizeof name, "base%02d", i);
            task.profile = folder / ("TASK/" + std::string(name) + ".ini");
            task.prm = folder / ("PRM/" + std::string(name) + ".prm");
            task.mode = modes[i % 6];
            for (int day = 1; day <= 7; ++day) {
                // About six weekdays in ten get a time, so 20 tasks over 30 days come to roughly
                // 360 runs.
                if (random() % 10 >= 6) continue;
                char time[16];
                // Hours stop at 21, so at least two hours remain for queued runs before midnight.
                // A start after midnight would be counted for the wrong day.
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
            spec.insertDate = i % 4 == 3 ? "0" : "1";  // fixed names get "-N" from the second run
            spec.prefix = name;
            spec.times = task.times;
            WriteProfile(task.profile, spec);
            // Each profile asks for at least one archive. Profile 8 has mode modes[8 % 6] = 2,
            // which saves, and being even it unloads too; profile 1 has mode 1 and only unloads.
            const bool unload = task.mode == 1 || task.mode >= 3 || i % 2 == 0;
            const bool save = task.mode == 2 || task.mode >= 4 || (task.mode == 0 && i % 3 == 0);
            WritePrm(task.prm, {folder / ("ZIP/" + std::string(name) + ".log"),
                                folder / ("ZIP/" + std::string(name) + "u.zip"),
                                folder / ("ZIP/" + std::string(name) + "c.zip"), unload, save});
            files.push_back(task.profile);
            tasks.push_back(task);
        }
    }

    // The task is known by the last argument, "/@" and the path of its batch file. Without a match
    // the result is tasks.size(), which callers must rule out before they index with it.
    size_t TaskOf(const ProcessSpec& spec) const {
        const std::string last = spec.arguments.empty() ? "" : spec.arguments.back();
        size_t task = 0;
        while (task < tasks.size() && last != "/@" + tasks[task].prm) ++task;
        return task;
    }

    // The archives the run's batch file asks for, written `length` seconds from now.
    void WriteArchivesLater(size_t task, long length) {
        const std::string& prm = tasks[task].prm;
        if (prm::ReadFileNameValue(prm, prm::kGeneral, "UnloadData") == "1")
            pending.push_back(
                {now + length, prm::ReadFileNameValue(prm, prm::kUnloadData, prm::kUnloadToFile)});
        // The copy lands at half the time: with a length of 100 it is there after 50 seconds and
        // the unloaded data after 100, so between the two only one of the archives is ready.
        if (prm::ReadFileNameValue(prm, prm::kGeneral, "SaveData") == "1")
            pending.push_back(
                {now + length / 2, prm::ReadFileNameValue(prm, prm::kSaveData, prm::kSaveToFile)});
    }

    // Must come before the page's tick, so that the tick finds the archives due by this second. An
    // archive of length 0 is queued during a tick and therefore appears at the next step.
    void StepTo(long second) {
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
    }

    // A month of minute scans, with the fast timer's second ticks while a run is waited for
    // (and for ten seconds after a stop, so that the SIGKILL comes in time).
    void RunTheMonth(LaunchPage& page) {
        // The loop calls Timer2Timer by hand, at most once a minute, and reads the timer only to
        // learn whether scanning is switched on.
        auto& timer2 = *page.findChild<QTimer*>("Timer2");
        page.FastTick();
        page.SpeedButton9Click();
        page.SpeedButton7Click();
        for (long minute = 0; minute < kDays * 1440L; ++minute) {
            StepTo(minute * 60);
            page.FastTick();
            if (timer2.isActive()) page.Timer2Timer();
            // RunCount keeps the second ticks going for runs the page no longer waits for. With
            // neither condition true the clock jumps to the next of the 43200 minutes.
            for (int second = 1; second < 60 && (page.IsWaiting() || page.Runs().RunCount());
                 ++second) {
                StepTo(minute * 60 + second);
                page.FastTick();
            }
        }
    }

    // Every task started once on each day it has a valid time, never before it; the count of
    // such runs.
    int CheckOncePerDay() {
        int runs = 0;
        for (size_t t = 0; t < tasks.size(); ++t) {
            for (int day = 0; day < kDays; ++day) {
                const Moment midnight = MomentAt(day * 86400L);
                const int weekday = DayOfWeekMonday(midnight);
                auto it = tasks[t].times.find(weekday);
                const auto found = starts.find({t, day});
                const size_t count = found == starts.end() ? 0 : found->second.size();
                // A weekday without a time and a stored time that gives no key are treated alike:
                // a single start on that day is an error.
                const int32_t key = it == tasks[t].times.end() ? kNoKey : LaunchTimeKey(it->second);
                if (key == kNoKey) {
                    EXPECT_EQ(count, 0u) << "task " << t << " day " << day;
                    continue;
                }
                EXPECT_EQ(count, 1u) << "task " << t << " day " << day << " time " << it->second;
                if (count != 1) continue;
                const long startedAt = found->second[0] - day * 86400L;
                // The start is brought into the form hours * 100 + minutes: second 34260 of the
                // day gives 9 * 100 + 1860 / 60 = 931. Its seconds are dropped, so "early" is
                // judged to the minute.
                EXPECT_GE(startedAt / 3600 * 100 + startedAt % 3600 / 60, key)
                    << "task " << t << " day " << day;
                ++runs;
            }
        }
        return runs;
    }

    // Members are initialised in the order they are declared, and the QLineEdit below is a widget
    // that needs the application object first. Keep this above it.
    bool application_ = (EnsureApplication(), true);
    TempFolder folder;
    std::mt19937 random{20030331};
    std::vector<Task> tasks;
    std::vector<std::string> files;
    ManualClock clock;
    Protocol protocol{folder.cp1251()};
    ScriptedDialogs dialogs;
    QLineEdit edit{QString::fromUtf8("/opt/1c/1cv7s")};
    long now = 0;
    std::vector<PendingWrite> pending;
    // Two entries in one list mean two starts on that day. The day is that of the start itself, so
    // a run that slips past midnight is missing on its own day.
    std::map<std::pair<size_t, int>, std::vector<long>> starts;  // (task, day) -> seconds
};

TEST_F(MonthSimulation, EveryTaskRunsOnceOnEachOfItsDays) {
    LaunchPage page({folder.cp1251(), protocol, dialogs, edit, [&] { return files; }});
    page.SetStartProgram([&](const ProcessSpec& spec) {
        const size_t task = TaskOf(spec);
        EXPECT_LT(task, tasks.size());
        if (task == tasks.size()) return StartOutcome{};
        starts[{task, static_cast<int>(now / 86400)}].push_back(now);
        WriteArchivesLater(task, static_cast<long>(random() % 300));
        // No process stands behind these runs: the third field, the process number in the next
        // test, is 0, and the archives are all they produce.
        return StartOutcome{true, 0, 0};
    });
    RunTheMonth(page);
    EXPECT_GT(CheckOncePerDay(), 200);
    EXPECT_FALSE(page.IsWaiting());
}

TEST_F(MonthSimulation, RunsThatFailEveryWayNeverStopTheTasksAfterThem) {
    const RunLimits limits{60, 10, "/opt/notice"};
    LaunchPage page(
        {folder.cp1251(), protocol, dialogs, edit, [&] { return files; }, [&] { return limits; }});
    std::map<int64_t, Simulated> processes;
    std::map<int64_t, std::pair<size_t, Behaviour>> planned;
    std::vector<std::vector<std::string>> notices;
    ProcessControl control;
    control.start = [&](const ProcessSpec& spec) {
        notices.push_back(spec.arguments);
        return StartOutcome{true, 0, 0};  // the notice program: not watched here
    };
    // Gives nullopt while the process runs. A finished one is handed out once and then erased,
    // much as waitpid does it, and an unknown number gives {-1, 0}.
    control.reap = [&](int64_t pid) -> std::optional<ExitStatus> {
        auto it = processes.find(pid);
        if (it == processes.end()) return ExitStatus{-1, 0};
        if (it->second.endsAt < 0 || it->second.endsAt > now) return std::nullopt;
        const ExitStatus status{it->second.code, it->second.signal};
        processes.erase(it);
        return status;
    };
    control.signalGroup = [&](int64_t pid, int signal) {
        auto it = processes.find(pid);
        if (it == processes.end()) return false;
        // The end is set to the current second, so a reap at this same second already finds it,
        // with code 128 + 15 = 143 after SIGTERM or 128 + 9 = 137 after SIGKILL. A deaf process
        // reports SIGTERM as delivered and runs on.
        if ((signal == SIGTERM && !it->second.deafToTerm) || signal == SIGKILL)
            it->second = {now, 128 + signal, signal, false};
        return true;
    };
    page.SetProcessControl(control);

    int64_t nextPid = 1000;
    std::map<std::pair<size_t, int>, int> refused;  // (task, day) -> refused starts
    page.SetStartProgram([&](const ProcessSpec& spec) {
        const size_t task = TaskOf(spec);
        EXPECT_LT(task, tasks.size());
        if (task == tasks.size()) return StartOutcome{};
        const int day = static_cast<int>(now / 86400);
        // One night in eight the first start is refused; the next scan starts it.
        if (random() % 8 == 0 && refused[{task, day}] == 0) {
            // The condition looks into refused only after the draw has hit. The entry then becomes
            // 1 and blocks a second refusal that day, so refused.size() equals the number of
            // refused starts.
            ++refused[{task, day}];
            return StartOutcome{false, 2, 0};
        }
        starts[{task, day}].push_back(now);
        const long length = static_cast<long>(random() % 300);
        // The 6 is the number of enumerators. A new behaviour needs it raised, a case here and its
        // outcome in the tally below.
        const Behaviour behaviour = static_cast<Behaviour>(random() % 6);
        Simulated process;
        switch (behaviour) {
            case Behaviour::Clean:
            case Behaviour::ExitCode:
                WriteArchivesLater(task, length);
                // The end comes 5 seconds after the last archive. The longest such run takes 299 +
                // 5 = 304 seconds, short of the time limit, so only the hanging ones are expected
                // to reach it.
                process.endsAt = now + length + 5;
                process.code = behaviour == Behaviour::ExitCode ? 2 : 0;
                break;
            case Behaviour::NoArchives:
                process.endsAt = now + length;
                break;
            case Behaviour::HangAfterArchives:
                // endsAt stays -1, so this run too ends by the time limit, although its archives
                // are ready.
                WriteArchivesLater(task, length);
                break;
            case Behaviour::HangDeafToTerm:
                process.deafToTerm = true;
                break;
            case Behaviour::Hang:
                break;
        }
        processes[nextPid] = process;
        // Outlives the entry in processes, which reap erases, because the tally at the end needs
        // the behaviour of each run.
        planned[nextPid] = {task, behaviour};
        return StartOutcome{true, 0, nextPid++};
    });
    RunTheMonth(page);
    EXPECT_GT(CheckOncePerDay(), 200);
    EXPECT_FALSE(page.IsWaiting());
    // A run still open at this point would go down as "closed", an outcome the tally below doesn't
    // contain.
    page.CloseRuns();

    // One history line per run, with the outcome its behaviour calls for, and one per refused
    // task and day; a notice for every failure.
    const auto history = ReadRunHistory(HistoryFilePath(folder.cp1251()));
    size_t runs = 0;
    for (const auto& [key, list] : starts) runs += list.size();
    EXPECT_EQ(history.size(), runs + refused.size());
    std::map<std::string, int> outcomes;
    for (const auto& record : history) ++outcomes[record.outcome];
    std::map<std::string, int> expected;
    expected["start-failed"] = static_cast<int>(refused.size());
    for (const auto& [pid, plan] : planned) {
        // Mode 0 is not waited for, so its missing archives go unnoticed and the run counts as
        // "ok".
        const bool waited = tasks[plan.first].mode > 0;
        switch (plan.second) {
            case Behaviour::Clean:
                ++expected["ok"];
                break;
            case Behaviour::ExitCode:
                ++expected["exit-code"];
                break;
            case Behaviour::NoArchives:
                ++expected[waited ? "no-archives" : "ok"];
                break;
            default:
                ++expected["time-limit"];
        }
    }
    EXPECT_EQ(outcomes, expected);
    int failures = 0;
    for (const auto& [outcome, count] : outcomes)
        if (outcome != "ok") failures += count;
    EXPECT_EQ(static_cast<int>(notices.size()), failures);
    for (const auto& arguments : notices) {
        // The program itself, then the outcome, the profile's path and the task's line.
        ASSERT_EQ(arguments.size(), 4u);
        EXPECT_EQ(arguments[0], "/opt/notice");
    }
    EXPECT_TRUE(processes.empty()) << processes.size() << " simulated runs never stopped";
    // Three of the six behaviours hang, so about half the runs should end here; the bound shows
    // that the limit was really put to work.
    EXPECT_GT(expected["time-limit"], 20);
}

}  // namespace
}  // namespace kelv::test
