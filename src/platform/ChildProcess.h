#pragma once
// The children StartProcess leaves: reaped without ever blocking, signalled as a whole process
// group. Only the window's thread calls these.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <optional>

#ifndef SIGKILL
// Windows names no signal to kill with; SignalProcessGroup ends the child on any but 0.
#define SIGKILL 9
#endif

namespace kelv {

struct ExitStatus {
    int code = 0;    // the exit code; 128 + the signal's number for a death by a signal
    int signal = 0;  // the signal that ended it, or 0
};

// The exit status once the child has ended (the child is reaped), nullopt while it runs. A
// process that is no longer this program's child counts as ended with code -1.
std::optional<ExitStatus> ReapChild(int64_t processId);

// Sends `signal` to the process group the child leads (0 only asks); false when no process of
// the group is left.
bool SignalProcessGroup(int64_t processId, int signal);

// A child nobody waits for (the test run): reaped by ReapLeftChildren, never left a zombie.
void ReapLater(int64_t processId);
// Reaps the handed-over children that have ended; called at every tick of the fast timer.
void ReapLeftChildren();
// How many handed-over children are still running.
std::size_t LeftChildCount();

}  // namespace kelv
