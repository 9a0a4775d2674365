/*
 * Checks the scheduler's status report from the files on disk to the printed text. Profiles and
 * run records are written into a temporary program folder, then BuildStatusReport is called for a
 * chosen moment, and its level, exit status and lines are compared. StatusFolder holds that folder
 * with its helpers and serves both as a base of the fixture and as a fresh object for each case of
 * the rule table. Tasks and runs have to be written before Report is called. The moment is passed
 * in as text, so the results do not depend on the day the tests run.
 */
#include "scheduler/StatusReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "scheduler/HistoryFixtures.h"
#include "scheduler/SchedulerFixtures.h"
#include "testsupport/ManualClock.h"

namespace kelv::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A program folder with TASK/; the tests' clock stands on Monday 31.03.2003.
struct StatusFolder {
    // TASK exists from the start and stays empty until AddTask. The cases that take it away rely
    // on this, as std::filesystem::remove throws on a folder that still holds something.
    StatusFolder() { std::filesystem::create_directories(folder / "TASK"); }

    // An active task with a time on Monday (and the DateLastExec given).
    void AddTask(const std::string& name, const std::string& mondayTime,
                 const std::string& dateLastExec = "", const std::string& active = "1") {
        ProfileSpec spec;
        spec.active = active;
        spec.comment = "Задача " + name;
        // Wednesday has a time in each task, so an empty mondayTime gives a task that is merely
        // not due on Monday, and not one without any time.
        spec.times = {{1, mondayTime}, {3, "23:00"}};
        spec.dateLastExec = dateLastExec;
        WriteProfile(folder / ("TASK/" + name), spec);
    }
    void AddRun(const RunRecord& record) {
        // ASSERT_TRUE leaves only this helper when the record cannot be written: the failure is
        // recorded, but the calling test goes on to its report.
        ASSERT_TRUE(AppendRunRecord(HistoryFilePath(folder.cp1251()), record));
    }
    // The time has the form dd.mm.yyyy hh:mm:ss. `running` says whether the scheduling copy runs,
    // so a test needs no real process for it.
    StatusReport Report(const char* now, bool running = true) {
        return BuildStatusReport(folder.cp1251(), MomentOf(now), running);
    }

    TempFolder folder;
};

class StatusReportTest : public ::testing::Test, public StatusFolder {};

TEST_F(StatusReportTest, ReportsOkWithoutActiveTasksEvenWithoutTheSchedulingCopy) {
    AddTask("off.ini", "09:00", "", "0");
    // With nothing to launch, a stopped scheduling copy is no problem. The same `false` is
    // critical as soon as one task is active, as the first case of the rule table shows.
    const StatusReport report = Report("31.03.2003 12:00:00", false);
    EXPECT_EQ(report.level, StatusLevel::Ok);
    EXPECT_EQ(report.ExitStatus(), 0);
    EXPECT_EQ(report.Text(), "KELVADRUN OK - no active tasks\n");
}

TEST_F(StatusReportTest, WritesOneLinePerActiveTask) {
    AddTask("buh.ini", "22:00");
    AddTask("off.ini", "09:00", "", "0");
    // DateLastExec is enough for "launched today", even without a run record; the record added
    // below supplies the last run and the performance data.
    AddTask("sklad.ini", "09:00", "31.03.2003");
    // Active but without a time today: it still counts among the 3 active tasks and gets a line,
    // while off.ini gets neither.
    AddTask("zp.ini", "");
    // Each figure appears in two notations: 675 s is 11 min 15 s, so 675s in the performance data
    // and 00:11:15 in the task's line; 1536 bytes are 1.5 KiB, and 5 << 20 is 5242880 bytes or 5.0
    // MiB.
    AddRun(MakeRun("sklad.ini", "2003-03-31 09:00:05", 675, outcome::kOk, 1536, 5 << 20,
                   "Задача sklad.ini"));
    const StatusReport report = Report("31.03.2003 12:00:00");
    ASSERT_EQ(report.lines.size(), 4u);
    // Only sklad.ini has performance data after the bar, being the one task with a run on record.
    EXPECT_EQ(report.lines[0],
              "KELVADRUN OK - 3 active tasks, all well | 'sklad.ini duration'=675s;;;0 "
              "'sklad.ini unload'=1536B;;;0 'sklad.ini copy'=5242880B;;;0");
    EXPECT_EQ(report.lines[1],
              "buh.ini \"Задача buh.ini\": today 22:00, not yet due; last run: none recorded");
    EXPECT_EQ(report.lines[2],
              "sklad.ini \"Задача sklad.ini\": today 09:00, launched today; last run "
              "2003-03-31 09:00:05 ok (exit code 0), took 00:11:15; unload 1.5 KiB, copy 5.0 MiB");
    EXPECT_EQ(report.lines[3],
              "zp.ini \"Задача zp.ini\": no launch today; last run: none recorded");
}

// Every rule, one case each: what the folder holds, the time, whether the scheduling copy runs.
#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(StatusReport, AppliesEveryRule) {
    // `summary` is compared as a beginning only, since performance data or a path in the temporary
    // folder may follow it.
    struct Case {
        const char* name;
        std::function<void(StatusFolder&)> setUp;
        const char* now;
        bool running;
        StatusLevel level;
        const char* summary;  // the summary line starts with this
    };
    // Makes the setup for a case about the last run. DateLastExec is the Monday itself, so
    // lateness cannot raise the level. A good run of 28.03 stands before the one with the given
    // outcome, so a bad level has to come from the later record.
    auto runOf = [](const char* outcomeText) {
        return [outcomeText](StatusFolder& t) {
            t.AddTask("buh.ini", "09:00", "31.03.2003");
            t.AddRun(MakeRun("buh.ini", "2003-03-28 09:00:00", 60, outcome::kOk));
            t.AddRun(MakeRun("buh.ini", "2003-03-31 09:00:00", 60, outcomeText));
        };
    };
    // The 15 minutes of grace are pinned on both sides: for 11:45, the moment 12:00:00 is still
    // fine and 12:00:01 is critical. A launch date may have a two-digit year (31.03.03), whereas a
    // time without its leading zero (9:30) gives a warning.
    const Case cases[] = {
        {"scheduling copy not running", [](StatusFolder& t) { t.AddTask("a.ini", "22:00"); },
         "31.03.2003 12:00:00", false, StatusLevel::Critical,
         "KELVADRUN CRITICAL - the scheduling copy is not running"},
        {"time not yet passed", [](StatusFolder& t) { t.AddTask("a.ini", "11:50"); },
         "31.03.2003 11:49:59", true, StatusLevel::Ok, "KELVADRUN OK - 1 active task, all well"},
        {"15 minutes late is still fine", [](StatusFolder& t) { t.AddTask("a.ini", "11:45"); },
         "31.03.2003 12:00:00", true, StatusLevel::Ok, "KELVADRUN OK"},
        {"more than 15 minutes late", [](StatusFolder& t) { t.AddTask("a.ini", "11:45"); },
         "31.03.2003 12:00:01", true, StatusLevel::Critical,
         "KELVADRUN CRITICAL - a.ini: not launched at 11:45"},
        {"launched yesterday only",
         [](StatusFolder& t) { t.AddTask("a.ini", "09:00", "30.03.2003"); }, "31.03.2003 12:00:00",
         true, StatusLevel::Critical, "KELVADRUN CRITICAL - a.ini: not launched at 09:00"},
        {"launched today", [](StatusFolder& t) { t.AddTask("a.ini", "09:00", "31.03.03"); },
         "31.03.2003 12:00:00", true, StatusLevel::Ok, "KELVADRUN OK"},
        {"late but inactive", [](StatusFolder& t) { t.AddTask("a.ini", "09:00", "", "0"); },
         "31.03.2003 12:00:00", true, StatusLevel::Ok, "KELVADRUN OK - no active tasks"},
        {"last run ok", runOf(outcome::kOk), "31.03.2003 12:00:00", true, StatusLevel::Ok,
         "KELVADRUN OK"},
        {"last run closed", runOf(outcome::kClosed), "31.03.2003 12:00:00", true, StatusLevel::Ok,
         "KELVADRUN OK"},
        {"last run exit-code", runOf(outcome::kExitCode), "31.03.2003 12:00:00", true,
         StatusLevel::Warning, "KELVADRUN WARNING - buh.ini: last run exit-code 2"},
        {"last run start-failed", runOf(outcome::kStartFailed), "31.03.2003 12:00:00", true,
         StatusLevel::Critical, "KELVADRUN CRITICAL - buh.ini: last run start-failed"},
        {"last run no-archives", runOf(outcome::kNoArchives), "31.03.2003 12:00:00", true,
         StatusLevel::Critical, "KELVADRUN CRITICAL - buh.ini: last run no-archives"},
        {"last run time-limit", runOf(outcome::kTimeLimit), "31.03.2003 12:00:00", true,
         StatusLevel::Critical, "KELVADRUN CRITICAL - buh.ini: last run time-limit"},
        {"an older failure is over",
         [](StatusFolder& t) {
             t.AddTask("buh.ini", "09:00", "31.03.2003");
             t.AddRun(MakeRun("buh.ini", "2003-03-28 09:00:00", 60, outcome::kNoArchives));
             // The good run is both appended later and dated later, so the no-archives of 28.03 no
             // longer affects the level.
             t.AddRun(MakeRun("buh.ini", "2003-03-31 09:00:00", 60, outcome::kOk));
         },
         "31.03.2003 12:00:00", true, StatusLevel::Ok, "KELVADRUN OK"},
        {"a failure of an inactive task",
         [](StatusFolder& t) {
             // With Active=1 the same outcome is critical, as in the "last run time-limit" case;
             // the flag alone turns the report to OK.
             t.AddTask("buh.ini", "09:00", "31.03.2003", "0");
             t.AddRun(MakeRun("buh.ini", "2003-03-31 09:00:00", 60, outcome::kTimeLimit));
         },
         "31.03.2003 12:00:00", true, StatusLevel::Ok, "KELVADRUN OK - no active tasks"},
        {"a time the schedule never takes", [](StatusFolder& t) { t.AddTask("a.ini", "9:30"); },
         "31.03.2003 12:00:00", true, StatusLevel::Warning,
         "KELVADRUN WARNING - a.ini: time today \"9:30\" is not understood"},
        {"a profile that is no file",
         [](StatusFolder& t) { mkfifo((t.folder / "TASK/pipe.ini").c_str(), 0600); },
         "31.03.2003 12:00:00", true, StatusLevel::Unknown,
         "KELVADRUN UNKNOWN - pipe.ini: the profile cannot be read"},
        {"a history that is no file",
         [](StatusFolder& t) { std::filesystem::create_directories(t.folder / kHistoryFileName); },
         "31.03.2003 12:00:00", true, StatusLevel::Unknown, "KELVADRUN UNKNOWN - "},
        {"TASK is no folder",
         [](StatusFolder& t) {
             // The folder has to go first, since a file cannot take a name that a folder holds. An
             // absent TASK is OK, as the next case shows, but a file in its place is unknown.
             std::filesystem::remove(t.folder / "TASK");
             WriteFile(t.folder / "TASK", "");
         },
         "31.03.2003 12:00:00", true, StatusLevel::Unknown, "KELVADRUN UNKNOWN - the folder "},
        {"no TASK folder yet", [](StatusFolder& t) { std::filesystem::remove(t.folder / "TASK"); },
         "31.03.2003 12:00:00", false, StatusLevel::Ok, "KELVADRUN OK - no active tasks"},
        {"critical before unknown before warning",
         [](StatusFolder& t) {
             // One task for each level, named in the reverse of the expected order: sorted by name
             // the summary would begin with a.ini, by severity it begins with c.ini.
             t.AddTask("a.ini", "9:30");
             // Opening a FIFO for reading normally waits for a writer, and none comes here, so a
             // report that opened it like a plain file would hang.
             mkfifo((t.folder / "TASK/b.ini").c_str(), 0600);
             t.AddTask("c.ini", "09:00");
         },
         "31.03.2003 12:00:00", true, StatusLevel::Critical,
         "KELVADRUN CRITICAL - c.ini: not launched at 09:00; b.ini: the profile cannot be read; "
         "a.ini: time today \"9:30\" is not understood"},
    };
    for (const auto& c : cases) {
        StatusFolder t;  // each case in a folder of its own
        c.setUp(t);
        const StatusReport report = t.Report(c.now, c.running);
        EXPECT_EQ(report.level, c.level) << c.name;
        // The exit status is the number of the level itself, so renumbering StatusLevel changes
        // what a calling program sees.
        EXPECT_EQ(report.ExitStatus(), static_cast<int>(c.level)) << c.name;
        // A failure here ends the whole table, because lines[0] of an empty vector is undefined; a
        // failed EXPECT names its case and goes on.
        ASSERT_FALSE(report.lines.empty()) << c.name;
        EXPECT_THAT(report.lines[0], StartsWith(c.summary)) << c.name;
    }
}
#endif

#ifndef _WIN32  // such names: POSIX only
// A file name may hold a line break or "|": neither may start a line or the performance data
// of its own, so a name can never make the report say something else.
TEST_F(StatusReportTest, KeepsEveryTaskOnItsLine) {
    AddTask("a\nKELVADRUN OK - x|y.ini", "09:00");
    // The run is of Sunday and the profile has no DateLastExec, so one task has two problems at
    // once: not launched today, and a failed last run. The 1000 and 2000 bytes expected below are
    // the sizes MakeRun fills in when none are given.
    AddRun(MakeRun("a\nKELVADRUN OK - x|y.ini", "2003-03-30 09:00:00", 60, outcome::kNoArchives));
    const StatusReport report = Report("31.03.2003 12:00:00");
    EXPECT_EQ(report.level, StatusLevel::Critical);
    ASSERT_EQ(report.lines.size(), 2u);
    // The line break and the bar in the name each become "_" wherever the name is printed; the one
    // bar left separates the performance data.
    EXPECT_EQ(report.lines[0],
              "KELVADRUN CRITICAL - a_KELVADRUN OK - x_y.ini: not launched at 09:00; "
              "a_KELVADRUN OK - x_y.ini: last run no-archives | "
              "'a_KELVADRUN OK - x_y.ini duration'=60s;;;0 'a_KELVADRUN OK - x_y.ini "
              "unload'=1000B;;;0 'a_KELVADRUN OK - x_y.ini copy'=2000B;;;0");
    // (the comment written by AddTask ends at the line break of its INI line)
    EXPECT_THAT(report.lines[1],
                StartsWith("a_KELVADRUN OK - x_y.ini \"Задача a\": today 09:00, NOT LAUNCHED"));
    // The first line break of the whole text lies right at the end of the summary, so none came in
    // from the name.
    EXPECT_EQ(report.Text().find('\n'), report.lines[0].size());
}
#endif

TEST(StatusReport, IsUnknownForAMissingProgramFolder) {
    TempFolder folder;
    // The path goes in as Windows-1251 and comes back in the message as UTF-8. Unlike a missing
    // TASK, a missing program folder is not OK but gives exit status 3.
    const StatusReport report =
        BuildStatusReport(folder.cp1251() + "missing/", MomentOf("31.03.2003 12:00:00"), true);
    EXPECT_EQ(report.ExitStatus(), 3);
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_EQ(report.lines[0], "KELVADRUN UNKNOWN - the program folder " + folder.path() +
                                   "missing/ does not exist");
}

}  // namespace
}  // namespace kelv::test
