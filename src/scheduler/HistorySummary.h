#pragma once
// What the history page and the status report take from the run records: runs newest first,
// the tasks the history knows, a task's last runs, and how bad an outcome is.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/RunHistory.h"

namespace kelv {

enum class OutcomeKind {
    Ok,       // ok
    Warning,  // exit-code: the configurator ran and returned non-zero
    Failure,  // start-failed, no-archives, time-limit
    Closed,   // the program was closed during the run: nothing known about the run
};
OutcomeKind KindOfOutcome(std::string_view outcome);

// The profile's file name, as the task list names a task (Windows-1251).
std::string TaskFileNameOf(const RunRecord& record);

// The runs newest first (by start; of two with the same start the later line first), all of
// them or those of one task's file name.
std::vector<RunRecord> RunsNewestFirst(const std::vector<RunRecord>& records,
                                       std::string_view taskFileName = {});

struct HistoryTask {
    std::string fileName;  // Windows-1251
    std::string comment;   // of its newest run
};
// Every task that has runs, sorted by file name without regard to case.
std::vector<HistoryTask> TasksInHistory(const std::vector<RunRecord>& records);

// The newest run of a task, if it has any.
std::optional<RunRecord> LastRunOf(const std::vector<RunRecord>& records,
                                   std::string_view taskFileName);

// The newest run of every task, by file name: one pass over the records.
std::map<std::string, RunRecord> LastRunByTask(const std::vector<RunRecord>& records);

struct RunPoint {
    std::string started;
    int64_t seconds = -1;  // -1 when the times do not allow it
    int64_t unloadBytes = -1;
    int64_t copyBytes = -1;
    std::string outcome;
};
// A task's last `count` runs, oldest first: the points of its chart.
std::vector<RunPoint> LastRunsOf(const std::vector<RunRecord>& records,
                                 std::string_view taskFileName, size_t count);

inline constexpr size_t kChartRuns = 30;

// "HH:MM:SS"; hours go on past 24. Empty for a negative count.
std::string DurationText(int64_t seconds);

}  // namespace kelv
