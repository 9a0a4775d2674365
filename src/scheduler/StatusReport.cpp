/*
 * Builds a monitoring report: a summary line with the status word, the findings and the
 * performance data, then one line for each active or unreadable task. For each active profile,
 * today's launch is judged against the given moment and the last run is taken from the history;
 * both steps extend the task's line and may add findings. The findings are sorted by severity and
 * the worst sets the level, so a new check only has to add a finding to affect the status. A
 * program or TASK folder that cannot be read ends the work early with a one-line report.
 */
#include "scheduler/StatusReport.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/Clock.h"
#include "platform/SingleInstance.h"
#include "scheduler/HistorySummary.h"
#include "scheduler/RunHistory.h"
#include "support/Cp1251.h"
#include "support/NativeFiles.h"
#include "support/Text.h"
#include "tasks/TaskProfile.h"

namespace kelv {
namespace {

struct Finding {
    StatusLevel level;
    std::string text;  // UTF-8
};

// Worse findings first in the summary; the worst decides the status.
int Rank(StatusLevel level) {
    // Unknown stands above Warning but below Critical: an unreadable profile beside a failed run
    // gives Critical, beside a mere warning Unknown.
    switch (level) {
        case StatusLevel::Ok:
            return 0;
        case StatusLevel::Warning:
            return 1;
        case StatusLevel::Unknown:
            return 2;
        case StatusLevel::Critical:
            return 3;
    }
    return 0;
}

const char* LevelWord(StatusLevel level) {
    switch (level) {
        case StatusLevel::Ok:
            return "OK";
        case StatusLevel::Warning:
            return "WARNING";
        case StatusLevel::Critical:
            return "CRITICAL";
        case StatusLevel::Unknown:
            break;
    }
    return "UNKNOWN";
}

// The profile files of the TASK folder, as the profile list shows them: "*.ini", sorted by name
// without regard to case.
std::vector<std::string> ProfileNames(const std::string& taskFolder) {
    std::vector<std::string> names;
    for (const native::FolderEntry& entry : native::ListFolder(taskFolder)) {
        if (!entry.folder && profile::IsProfileFileName(entry.name)) names.push_back(entry.name);
    }
    // Names that differ only in case compare as equal, so their order among themselves is not
    // fixed.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return UpCasedRu(a) < UpCasedRu(b);
    });
    return names;
}

// A text of a file or profile as the report shows it: a line break or other control character
// would start a line of its own, and "|" would start the performance data, so each becomes "_".
std::string Shown(const std::string& cp1251) {
    std::string text = Cp1251ToUtf8(cp1251);
    // This works on single UTF-8 bytes. The bytes of Cyrillic letters are 0x80 or above, and the
    // cast to unsigned keeps them so; where char is signed they would otherwise be negative, fall
    // below 0x20 and turn into "_".
    std::replace_if(
        text.begin(), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '|'; }, '_');
    return text;
}

// A negative size, the mark for no archive, shows as "-". 1572864 bytes are divided twice, to 1536
// and then 1.5, and give 1.5 MiB. TiB is the last unit, so larger sizes only get a larger number.
std::string SizeText(int64_t bytes) {
    if (bytes < 0) return "-";
    if (bytes < 1024) return std::to_string(bytes) + " B";
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes) / 1024.0;
    size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f %s", value, kUnits[unit]);
    return buf;
}

// A perfdata label: the characters that end one ("'" and "=") become "_".
std::string PerfLabel(const std::string& fileNameUtf8, const char* what) {
    // Spaces may stay because the label is quoted: a.ini with unload gives 'a.ini unload'.
    std::string label = fileNameUtf8 + " " + what;
    std::replace_if(
        label.begin(), label.end(), [](char c) { return c == '\'' || c == '='; }, '_');
    return "'" + label + "'";
}

// What one task adds to the report. Each piece of perfdata starts with its own space, so the
// pieces of all tasks can be joined as they are.
struct TaskReport {
    std::string line;
    std::vector<Finding> findings;
    std::string perfdata;
};

// Today's launch of one active task: its part of the task line, and a finding when it is
// overdue or its time is no time.
void ReportToday(const profile::ProfileSnapshot& profile, const std::string& fileName,
                 const Moment& now, TaskReport& report) {
    // Only today's entry of the week is looked at, so a launch missed yesterday is no longer a
    // finding here after midnight.
    const std::string& stored = profile.Time(DayOfWeekMonday(now));
    const std::string time = Shown(stored);
    if (time.empty()) {
        report.line += "no launch today";
        return;
    }
    report.line += "today " + time;
    uint16_t year = 0, month = 0, day = 0;
    // A last launch date that does not parse counts as not launched today.
    const bool launchedToday = ParseDateText(profile.DateLastExec(), year, month, day) &&
                               DateKey(year, month, day) == DateKey(now.year, now.month, now.day);
    uint16_t hour = 0, minute = 0, second = 0;
    // The stored text is parsed, not the shown one, in which characters may have been replaced.
    if (!ParseTimeText(stored, hour, minute, second)) {
        report.line += " (not a time: never launched)";
        report.findings.push_back(
            {StatusLevel::Warning, fileName + ": time today \"" + time + "\" is not understood"});
        return;
    }
    // Both values are seconds since midnight, the launch time cut to its whole minute: 14:30 gives
    // 52200. The task is due from 52200 up to and including 52200 plus kLaunchGraceSeconds, and a
    // second later it is overdue. A launch today settles the matter whatever the hour.
    const int launchAt = hour * 3600 + minute * 60;
    const int nowAt = now.hour * 3600 + now.minute * 60 + now.second;
    if (launchedToday) {
        report.line += ", launched today";
    } else if (nowAt - launchAt > kLaunchGraceSeconds) {
        report.line += ", NOT LAUNCHED";
        report.findings.push_back({StatusLevel::Critical, fileName + ": not launched at " + time});
    } else if (nowAt < launchAt) {
        report.line += ", not yet due";
    } else {
        report.line += ", due";
    }
}

// The task's last run from the history: its part of the task line, a finding when it failed.
void ReportLastRun(const std::map<std::string, RunRecord>& lastRuns,
                   const std::string& fileNameCp1251, const std::string& fileName,
                   TaskReport& report) {
    // The lookup takes the file name as the folder lists it; the shown name is UTF-8 and may hold
    // replaced characters, so it could miss.
    const auto found = lastRuns.find(fileNameCp1251);
    if (found == lastRuns.end()) {
        report.line += "; last run: none recorded";
        return;
    }
    const RunRecord* last = &found->second;
    // -1 when the times give no duration; the duration is then left out of both the line and the
    // performance data.
    const int64_t seconds = RunDurationSeconds(*last);
    report.line += "; last run " + last->started + " " + last->outcome;
    if (last->exitCode) report.line += " (exit code " + std::to_string(*last->exitCode) + ")";
    if (seconds >= 0) report.line += ", took " + DurationText(seconds);
    report.line +=
        "; unload " + SizeText(last->unloadBytes) + ", copy " + SizeText(last->copyBytes);

    // The finding comes back in each report until the history holds a newer run of this task. A
    // closed run appears in the task line but raises no finding.
    switch (KindOfOutcome(last->outcome)) {
        case OutcomeKind::Failure:
            report.findings.push_back(
                {StatusLevel::Critical, fileName + ": last run " + last->outcome});
            break;
        case OutcomeKind::Warning:
            report.findings.push_back(
                {StatusLevel::Warning,
                 fileName + ": last run exit-code " +
                     (last->exitCode ? std::to_string(*last->exitCode) : std::string("?"))});
            break;
        case OutcomeKind::Ok:
        case OutcomeKind::Closed:
            break;
    }
    // After the value and its unit come an empty warning limit, an empty critical limit and the
    // minimum 0, as in 'a.ini duration'=95s;;;0. Unknown values are left out, so a -1 never enters
    // the measurements.
    if (seconds >= 0)
        report.perfdata +=
            " " + PerfLabel(fileName, "duration") + "=" + std::to_string(seconds) + "s;;;0";
    if (last->unloadBytes >= 0)
        report.perfdata +=
            " " + PerfLabel(fileName, "unload") + "=" + std::to_string(last->unloadBytes) + "B;;;0";
    if (last->copyBytes >= 0)
        report.perfdata +=
            " " + PerfLabel(fileName, "copy") + "=" + std::to_string(last->copyBytes) + "B;;;0";
}

std::string Summary(StatusLevel level, const std::string& text) {
    return std::string("KELVADRUN ") + LevelWord(level) + " - " + text;
}

}  // namespace

std::string StatusReport::Text() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

StatusReport UnknownStatusReport(const std::string& reasonUtf8) {
    StatusReport report;
    report.level = StatusLevel::Unknown;
    report.lines.push_back(Summary(StatusLevel::Unknown, reasonUtf8));
    return report;
}

// The moment and the scheduler's state are handed in, so all tasks of one report are judged
// against the same time.
StatusReport BuildStatusReport(const std::string& programDir, const Moment& now,
                               bool schedulerRunning) {
    const std::string folderUtf8 = Shown(programDir);
    if (native::KindOf(programDir) != native::EntryKind::Folder)
        return UnknownStatusReport("the program folder " + folderUtf8 + " does not exist");
    if (!native::FolderIsListable(programDir))
        return UnknownStatusReport("the program folder " + folderUtf8 + " cannot be read");
    // No TASK folder yet: no tasks. One that is there must be a folder that can be read.
    const std::string taskFolder = programDir + "TASK/";
    const native::EntryKind taskKind = native::KindOf(programDir + "TASK");
    const bool hasTaskFolder = taskKind != native::EntryKind::None;
    if (hasTaskFolder &&
        (taskKind != native::EntryKind::Folder || !native::FolderIsListable(taskFolder)))
        return UnknownStatusReport("the folder " + folderUtf8 + "TASK/ cannot be read");

    std::vector<Finding> findings;
    std::vector<RunRecord> history;
    // An unreadable history does not end the report: today's launches are still checked, and the
    // level becomes at least Unknown.
    if (!ReadRunHistory(HistoryFilePath(programDir), history)) {
        findings.push_back(
            {StatusLevel::Unknown, folderUtf8 + kHistoryFileName + " cannot be read"});
    }

    const std::map<std::string, RunRecord> lastRuns = LastRunByTask(history);
    std::vector<std::string> taskLines;
    std::string perfdata;
    int activeTasks = 0;
    for (const std::string& name :
         hasTaskFolder ? ProfileNames(taskFolder) : std::vector<std::string>()) {
        const std::string fileName = Shown(name);
        const profile::ProfileSnapshot profile(taskFolder + name);
        // Whether such a task is active cannot be told, so it gets a finding and a line but is not
        // counted as active.
        if (!profile.Readable()) {
            findings.push_back({StatusLevel::Unknown, fileName + ": the profile cannot be read"});
            taskLines.push_back(fileName + ": the profile cannot be read");
            continue;
        }
        if (!profile.Active()) continue;
        ++activeTasks;
        TaskReport task;
        const std::string comment = Shown(profile.Comment());
        task.line = fileName + (comment.empty() ? "" : " \"" + comment + "\"") + ": ";
        ReportToday(profile, fileName, now, task);
        ReportLastRun(lastRuns, name, fileName, task);
        taskLines.push_back(task.line);
        findings.insert(findings.end(), task.findings.begin(), task.findings.end());
        perfdata += task.perfdata;
    }
    // With no active task, a stopped scheduler is no finding. Otherwise it goes to the front, and
    // the stable sort below keeps it ahead of the other critical findings.
    if (activeTasks > 0 && !schedulerRunning) {
        findings.insert(findings.begin(),
                        {StatusLevel::Critical, "the scheduling copy is not running"});
    }

    StatusReport report;
    // Findings of equal rank keep the order in which they were added, which for tasks is that of
    // the sorted file names.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return Rank(a.level) > Rank(b.level);
    });
    std::string text;
    if (findings.empty()) {
        text = activeTasks == 0 ? std::string("no active tasks")
                                : std::to_string(activeTasks) + " active task" +
                                      (activeTasks == 1 ? "" : "s") + ", all well";
    } else {
        report.level = findings.front().level;
        for (const Finding& finding : findings) text += (text.empty() ? "" : "; ") + finding.text;
    }
    if (!perfdata.empty()) text += " |" + perfdata;
    report.lines.push_back(Summary(report.level, text));
    report.lines.insert(report.lines.end(), taskLines.begin(), taskLines.end());
    return report;
}

// A held lock on the program folder is taken as the sign that the scheduling copy is running.
StatusReport ProgramFolderStatus(const std::string& programDir) {
    return BuildStatusReport(programDir, Now(), ProgramFolderIsLocked(programDir));
}

}  // namespace kelv
