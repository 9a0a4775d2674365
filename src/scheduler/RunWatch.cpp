/*
 * Follows started processes by polling: each tick collects exits, applies the time limit, and then
 * closes the runs that are over with a history line and, for a failure, a notice. A run stays
 * listed while its archives are still waited for, even after its process has exited, so WaitEnded
 * must follow the wait or the run stays until the program closes. Starts that failed go straight
 * to the history.
 */
#include "scheduler/RunWatch.h"

#include <signal.h>

#include <algorithm>

#include "platform/Clock.h"
#include "scheduler/HistorySummary.h"
#include "scheduler/Protocol.h"
#include "scheduler/RunHistory.h"
#include "support/Cp1251.h"
#include "support/Files.h"
#include "tasks/TaskProfile.h"

namespace kelv {

// The notices are built from the members, since the control parameter has been moved from by then.
// This needs protocol_ and control_ to be declared before notices_.
RunWatch::RunWatch(std::string programDir, Protocol& protocol, std::function<RunLimits()> limits,
                   ProcessControl control)
    : programDir_(std::move(programDir)),
      protocol_(protocol),
      limits_(std::move(limits)),
      control_(std::move(control)),
      notices_(protocol_, control_) {}

// Accepts both kinds of slash: TASK/a.ini and TASK\a.ini both give {{a.ini}}.
std::string RunWatch::FileNameOf(const std::string& profilePath) const {
    const size_t slash = profilePath.find_last_of("/\\");
    return "{{" + (slash == std::string::npos ? profilePath : profilePath.substr(slash + 1)) + "}}";
}

void RunWatch::Started(const StartedRun& what) {
    // Without a positive process id there is nothing to reap or signal, so such a run gets no
    // history line either.
    if (what.processId <= 0) return;
    Run run;
    run.what = what;
    run.startedMoment = Now();
    run.startedAt = SecondsOfMoment(run.startedMoment);
    run.waiting = what.controlMode > 0;
    runs_.push_back(std::move(run));
}

void RunWatch::StartFailed(const StartedRun& what) {
    // A task that cannot be started is tried again at every scan: one line and one notice a
    // day tell of it, not one a minute.
    const Moment now = Now();
    const int32_t today = DateKey(now.year, now.month, now.day);
    if (today != failedDateKey_) {
        failedDateKey_ = today;
        failedToday_.clear();
    }
    // insert tells whether the profile is new to today's set; a repeated failure ends here. The
    // set lives in memory, so after a restart of the program the same failure is recorded once
    // more.
    if (!failedToday_.insert(what.profilePath).second) return;
    RecordAndNotify(what, now, now, outcome::kStartFailed, std::nullopt);
}

void RunWatch::Tick() {
    // Idle, a tick neither reads the clock nor asks page 4 for the limits.
    if (runs_.empty()) {
        notices_.Tick();
        return;
    }
    const Moment now = Now();
    const int64_t seconds = SecondsOfMoment(now);
    const RunLimits limits = limits_ ? limits_() : RunLimits{};
    for (Run& run : runs_) {
        // Reaping comes before the limit, so a run that has just ended by itself is not stopped
        // and recorded as time-limit.
        if (!run.exit) Reap(run, now);
        ApplyTimeLimit(run, limits.runTimeLimitMinutes, seconds);
    }
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (IsOver(*it)) {
            // Copied because erase destroys the element. The run is already out of the list when
            // Finish writes the history and sends the notice.
            const Run run = *it;
            it = runs_.erase(it);
            Finish(run, run.endedMoment, false);
        } else {
            ++it;
        }
    }
    notices_.Tick();
}

void RunWatch::Reap(Run& run, const Moment& now) {
    run.exit = control_.reap(run.what.processId);
    if (!run.exit) return;
    // This is the time of the tick that noticed the exit, so the recorded end can be slightly
    // later than the real one.
    run.endedMoment = now;
    run.endedAt = SecondsOfMoment(now);
    // If the clock was set back during the run, the difference is negative and the line shows a
    // duration of zero.
    protocol_.Append(Ru("Завершение 1С : код ") + std::to_string(run.exit->code) +
                     Ru(", длительность ") +
                     DurationText(std::max<int64_t>(run.endedAt - run.startedAt, 0)) + "  " +
                     FileNameOf(run.what.profilePath));
    protocol_.Save();
}

void RunWatch::ApplyTimeLimit(Run& run, int32_t limitMinutes, int64_t now) {
    // terminatedAt carries the state: below 0 the limit has not struck. With a limit of 2 minutes,
    // SIGTERM goes out at the first tick 120 seconds or more after the start. From then on the
    // setting no longer matters, and only the time since SIGTERM counts.
    if (run.terminatedAt < 0) {
        if (run.exit || limitMinutes <= 0 || now - run.startedAt < int64_t(limitMinutes) * 60)
            return;
        protocol_.Append(Ru("Error !  Превышен предел времени выполнения (") +
                         std::to_string(limitMinutes) + Ru(" мин), 1С остановлен : ") +
                         FileNameOf(run.what.profilePath));
        protocol_.Save();
        control_.signalGroup(run.what.processId, SIGTERM);
        run.terminatedAt = now;
        return;
    }
    // What is left of the group after the grace of SIGTERM (the configurator, or children it
    // left behind) is killed.
    if (!run.killed && now - run.terminatedAt >= kKillAfterSeconds) {
        control_.signalGroup(run.what.processId, SIGKILL);
        run.killed = true;
    }
}

bool RunWatch::IsOver(Run& run) const {
    if (!run.exit || run.waiting) return false;
    // After SIGKILL the group is not asked about again; the exit of the started process is enough.
    if (run.terminatedAt < 0 || run.killed) return true;
    // Stopped by the limit: over once no process of its group is left.
    return !control_.signalGroup(run.what.processId, 0);
}

WaitVerdict RunWatch::WaitedRun() const {
    const auto it =
        std::find_if(runs_.begin(), runs_.end(), [](const Run& r) { return r.waiting; });
    if (it == runs_.end()) return WaitVerdict::Going;
    // Tested before the exit, so a run stopped by the limit is reported as such and never as one
    // without archives.
    if (it->terminatedAt >= 0) return WaitVerdict::TimeLimit;
    if (!it->exit) return WaitVerdict::Going;
    const int32_t grace =
        limits_ ? limits_().waitAfterExitSeconds : RunLimits{}.waitAfterExitSeconds;
    // With an exit at second 1000 and a grace of 60, the verdict turns to NoArchives at second
    // 1060. A negative setting counts as no grace.
    if (SecondsOfMoment(Now()) - it->endedAt >= std::max<int32_t>(grace, 0))
        return WaitVerdict::NoArchives;
    return WaitVerdict::Going;
}

void RunWatch::WaitEnded(bool archivesReady) {
    for (Run& run : runs_) {
        if (!run.waiting) continue;
        run.waiting = false;
        if (!archivesReady && run.terminatedAt < 0) {
            run.archivesMissing = true;
            protocol_.Append(Ru("Error !  1С завершился, а архивы не готовы : ") +
                             FileNameOf(run.what.profilePath));
        }
    }
    // A run whose process is already gone can now be finished at once, without waiting for the
    // next tick.
    Tick();
}

void RunWatch::Close() {
    // A run that has ended since the last tick is told of as usual.
    Tick();
    const Moment now = Now();
    std::vector<Run> runs;
    runs.swap(runs_);
    for (const Run& run : runs) {
        if (run.terminatedAt >= 0 && !run.killed) control_.signalGroup(run.what.processId, SIGKILL);
        Finish(run, run.exit ? run.endedMoment : now, true);
    }
}

std::vector<int64_t> RunWatch::ProcessIds() const {
    std::vector<int64_t> ids;
    for (const Run& run : runs_) ids.push_back(run.what.processId);
    return ids;
}

// The first match wins. The time limit outranks everything; at closing, a run still going or still
// waited for is closed whatever its exit code; missing archives outrank a non-zero code, which is
// still stored in its own field.
void RunWatch::Finish(const Run& run, const Moment& ended, bool closing) {
    std::string result = outcome::kOk;
    if (run.terminatedAt >= 0)
        result = outcome::kTimeLimit;
    else if (closing && (run.waiting || !run.exit))
        result = outcome::kClosed;
    else if (run.archivesMissing)
        result = outcome::kNoArchives;
    else if (run.exit && run.exit->code != 0)
        result = outcome::kExitCode;
    std::optional<int> code;
    // A negative code still makes the outcome exit-code above, but the history gets an empty field
    // for it.
    if (run.exit && run.exit->code >= 0) code = run.exit->code;
    RecordAndNotify(run.what, run.startedMoment, ended, result, code);
}

void RunWatch::RecordAndNotify(const StartedRun& what, const Moment& started, const Moment& ended,
                               const std::string& result, std::optional<int> exitCode) {
    RunRecord record;
    record.started = HistoryTimeText(started);
    record.ended = HistoryTimeText(ended);
    record.profile = what.profilePath;
    record.comment = profile::ReadComment(what.profilePath);
    record.controlMode = what.controlMode;
    record.outcome = result;
    record.exitCode = exitCode;
    // A run that never started wrote nothing, so files found under these names would not be its
    // work.
    if (result != outcome::kStartFailed) {
        record.unloadBytes = what.paths.unload.empty() ? -1 : FileSizeOf(what.paths.unload);
        record.copyBytes = what.paths.copy.empty() ? -1 : FileSizeOf(what.paths.copy);
    }
    const std::string file = HistoryFilePath(programDir_);
    // A failed append is only told in the protocol; the notice below is still sent.
    if (!AppendRunRecord(file, record))
        protocol_.Append(Ru("Error !  Не записана история запусков : ") + file);
    if (result == outcome::kOk || result == outcome::kClosed) return;
    const RunLimits limits = limits_ ? limits_() : RunLimits{};
    notices_.Send(limits.onFailure, result, what.profilePath, what.lineText);
}

}  // namespace kelv
