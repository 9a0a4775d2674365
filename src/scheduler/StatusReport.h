#pragma once
// The status of a program folder for a monitoring system (`kelvadrun --status`), in the form
// of a monitoring plugin: one summary line
//   KELVADRUN OK - ... | perfdata      (exit status 0)
//   KELVADRUN WARNING - ...            (1)
//   KELVADRUN CRITICAL - ...           (2)
//   KELVADRUN UNKNOWN - ...            (3)
// then one line per active task. It reads the task profiles and history.csv and changes
// nothing.
//
// CRITICAL: the scheduling copy does not run while there are active tasks; an active task's
// time today passed more than 15 minutes ago and it was not launched today; an active task's
// last run ended start-failed, no-archives or time-limit. WARNING: an active task's last run
// ended exit-code; an active task's time today is no time the schedule check understands (it
// would never be launched). UNKNOWN: the program folder, its TASK folder, a profile or the
// history cannot be read. The worst finding decides, CRITICAL before UNKNOWN before WARNING.

#include <string>
#include <vector>

#include "support/DateTime.h"

namespace kelv {

enum class StatusLevel { Ok = 0, Warning = 1, Critical = 2, Unknown = 3 };

struct StatusReport {
    StatusLevel level = StatusLevel::Ok;
    std::vector<std::string> lines;  // UTF-8; the summary line first

    int ExitStatus() const { return static_cast<int>(level); }
    // The lines, each followed by "\n".
    std::string Text() const;
};

// How long after its time a task may still be waiting for its launch.
inline constexpr int kLaunchGraceSeconds = 15 * 60;

// The report of `programDir` (Windows-1251, ends in "/") at `now`; `schedulerRunning` says
// whether a copy of the program holds the folder's lock.
StatusReport BuildStatusReport(const std::string& programDir, const Moment& now,
                               bool schedulerRunning);
// UNKNOWN with one reason (UTF-8): the folder could not be found or read.
StatusReport UnknownStatusReport(const std::string& reasonUtf8);
// BuildStatusReport at the time of the program's clock, asking the folder's lock.
StatusReport ProgramFolderStatus(const std::string& programDir);

}  // namespace kelv
