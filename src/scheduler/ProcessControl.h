#pragma once
// How the scheduler reaches the processes it starts: started, reaped, signalled. The real ones
// by default; tests put simulated processes in.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/ChildProcess.h"
#include "platform/ProcessStart.h"
#include "support/DateTime.h"

namespace kelv {

struct ProcessControl {
    std::function<StartOutcome(const ProcessSpec&)> start = StartProcess;
    std::function<std::optional<ExitStatus>(int64_t)> reap = ReapChild;
    std::function<bool(int64_t, int)> signalGroup = SignalProcessGroup;
};

// A SIGTERM to a whole group that is followed, `kKillAfterSeconds` later, by SIGKILL.
inline constexpr int64_t kKillAfterSeconds = 10;

}  // namespace kelv
