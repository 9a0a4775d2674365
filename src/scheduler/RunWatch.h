#pragma once
// The configurators the launcher started, watched from the fast timer's ticks: reaped without
// ever blocking (no zombie, no exit status lost, also during a wait), timed on the one clock,
// stopped with all their children past the time limit. The end of every run reaches the
// protocol and the run history, and a failed run the notice program.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/FailureNotice.h"
#include "scheduler/Launcher.h"
#include "scheduler/ProcessControl.h"
#include "support/DateTime.h"

namespace kelv {

class Protocol;

// The settings of page 4 that govern runs (COOMON of Kelvadrun.ini).
struct RunLimits {
    int32_t waitAfterExitSeconds = 60;  // WaitAfterExitSeconds
    int32_t runTimeLimitMinutes = 0;    // RunTimeLimitMinutes; 0: no limit
    std::string onFailure;              // OnFailure: the notice program; empty: none
};

struct StartedRun {
    int64_t processId = 0;  // 0: not known (the run is then not watched)
    std::string profilePath;
    std::string lineText;  // the task's line
    int32_t controlMode = 0;
    OutputPaths paths;
};

// What ends the wait for a run, besides its archives.
enum class WaitVerdict {
    Going,       // nothing yet
    NoArchives,  // the configurator ended and the grace after it has passed
    TimeLimit,   // the configurator ran past the time limit and is being stopped
};

class RunWatch {
  public:
    RunWatch(std::string programDir, Protocol& protocol, std::function<RunLimits()> limits,
             ProcessControl control = {});
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;

    // A configurator started now; with a control mode above 0 the wait for it begins.
    void Started(const StartedRun& run);
    // A start that failed: its history line and notice, once per task and day.
    void StartFailed(const StartedRun& run);
    // Reaps the runs that have ended ("Завершение 1С" line), stops those past the limit, ends
    // the runs that are over, looks after the notice programs. Once per tick.
    void Tick();

    // The run being waited for, after this tick.
    WaitVerdict WaitedRun() const;
    // The wait is over: with its archives or without them (then the error line, unless the
    // time limit ended it). The run ends once its process is gone.
    void WaitEnded(bool archivesReady);

    // The program closes: the runs still going get their history line ("closed"); they are
    // left running, except one past its time limit, which is killed.
    void Close();

    std::size_t RunCount() const { return runs_.size(); }
    std::vector<int64_t> ProcessIds() const;
    const FailureNotices& Notices() const { return notices_; }

  private:
    struct Run {
        StartedRun what;
        Moment startedMoment;
        int64_t startedAt = 0;
        bool waiting = false;
        std::optional<ExitStatus> exit;
        Moment endedMoment;
        int64_t endedAt = 0;
        bool archivesMissing = false;
        int64_t terminatedAt = -1;  // SIGTERM sent for the time limit
        bool killed = false;        // SIGKILL sent
    };

    void Reap(Run& run, const Moment& now);
    void ApplyTimeLimit(Run& run, int32_t limitMinutes, int64_t now);
    bool IsOver(Run& run) const;
    void Finish(const Run& run, const Moment& ended, bool closing);
    void RecordAndNotify(const StartedRun& what, const Moment& started, const Moment& ended,
                         const std::string& outcome, std::optional<int> exitCode);
    std::string FileNameOf(const std::string& profilePath) const;

    std::string programDir_;
    Protocol& protocol_;
    std::function<RunLimits()> limits_;
    ProcessControl control_;
    FailureNotices notices_;
    std::vector<Run> runs_;
    int32_t failedDateKey_ = 0;
    std::set<std::string> failedToday_;  // profiles whose failed start was recorded today
};

}  // namespace kelv
