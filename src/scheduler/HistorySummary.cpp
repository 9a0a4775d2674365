/*
 * Turns the flat list of run records into run lists, task lists, latest runs and chart points.
 * Most of these walk the positions given by NewestFirstOrder, so the first match for a task is its
 * newest run. LastRunByTask instead makes one pass and keeps the same rule for equal starts.
 */
#include "scheduler/HistorySummary.h"

#include <algorithm>
#include <cstdio>

#include "support/Files.h"
#include "support/Text.h"

namespace kelv {
namespace {

// Positions of the records, newest first.
std::vector<size_t> NewestFirstOrder(const std::vector<RunRecord>& records) {
    std::vector<size_t> order(records.size());
    // Positions begin reversed and the sort is stable, so of equal starts the later record leads:
    // three records with one start give 2, 1, 0. An unstable sort could lose that.
    for (size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return records[a].started > records[b].started; });
    return order;
}

}  // namespace

OutcomeKind KindOfOutcome(std::string_view outcome) {
    if (outcome == outcome::kOk) return OutcomeKind::Ok;
    if (outcome == outcome::kExitCode) return OutcomeKind::Warning;
    if (outcome == outcome::kClosed) return OutcomeKind::Closed;
    // An outcome text not recognised above also counts as a failure.
    return OutcomeKind::Failure;
}

std::string TaskFileNameOf(const RunRecord& record) {
    return FileNamePart(record.profile);
}

std::vector<RunRecord> RunsNewestFirst(const std::vector<RunRecord>& records,
                                       std::string_view taskFileName) {
    std::vector<RunRecord> runs;
    for (size_t i : NewestFirstOrder(records)) {
        if (taskFileName.empty() || TaskFileNameOf(records[i]) == taskFileName) {
            runs.push_back(records[i]);
        }
    }
    return runs;
}

std::vector<HistoryTask> TasksInHistory(const std::vector<RunRecord>& records) {
    std::vector<HistoryTask> tasks;
    for (size_t i : NewestFirstOrder(records)) {
        std::string name = TaskFileNameOf(records[i]);
        const bool known = std::any_of(tasks.begin(), tasks.end(),
                                       [&](const HistoryTask& t) { return t.fileName == name; });
        // The walk is newest first, so a task's first appearance supplies the comment of its
        // newest run. Names match exactly here, so two that differ only in case stay separate
        // entries.
        if (!known) tasks.push_back({std::move(name), records[i].comment});
    }
    std::stable_sort(tasks.begin(), tasks.end(), [](const HistoryTask& a, const HistoryTask& b) {
        return UpCasedRu(a.fileName) < UpCasedRu(b.fileName);
    });
    return tasks;
}

std::optional<RunRecord> LastRunOf(const std::vector<RunRecord>& records,
                                   std::string_view taskFileName) {
    for (size_t i : NewestFirstOrder(records)) {
        if (TaskFileNameOf(records[i]) == taskFileName) return records[i];
    }
    return std::nullopt;
}

std::map<std::string, RunRecord> LastRunByTask(const std::vector<RunRecord>& records) {
    std::map<std::string, RunRecord> last;
    for (const RunRecord& record : records) {
        auto [at, added] = last.try_emplace(TaskFileNameOf(record), record);
        // Of two runs with the same start the later line wins, as in RunsNewestFirst.
        if (!added && record.started >= at->second.started) at->second = record;
    }
    return last;
}

std::vector<RunPoint> LastRunsOf(const std::vector<RunRecord>& records,
                                 std::string_view taskFileName, size_t count) {
    std::vector<RunPoint> points;
    for (size_t i : NewestFirstOrder(records)) {
        // Tested before adding, so a count of 0 gives an empty result and older records are not
        // visited once enough points are held.
        if (points.size() == count) break;
        const RunRecord& r = records[i];
        if (TaskFileNameOf(r) != taskFileName) continue;
        points.push_back({r.started, RunDurationSeconds(r), r.unloadBytes, r.copyBytes, r.outcome});
    }
    // The points were gathered newest first to keep the latest ones; reversing gives the chart its
    // oldest-first order.
    std::reverse(points.begin(), points.end());
    return points;
}

std::string DurationText(int64_t seconds) {
    if (seconds < 0) return std::string();
    char buf[32];
    // 3725 seconds gives 01:02:05 and 90000 gives 25:00:00. Two digits is only a minimum width,
    // and even the largest int64_t needs 16 hour digits, which fits the buffer.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

}  // namespace kelv
