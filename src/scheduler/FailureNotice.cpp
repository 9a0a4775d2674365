/*
 * Starts notice programs in the background and follows them until they are reaped. Send records
 * the process id and start second of a successful start in running_, and Tick walks that list to
 * drop ended programs and to signal overdue ones. The time limits therefore take effect only as
 * often as Tick is called.
 */
#include "scheduler/FailureNotice.h"

#include <signal.h>

#include <algorithm>

#include "platform/Clock.h"
#include "scheduler/Protocol.h"
#include "support/Cp1251.h"
#include "support/Text.h"

namespace kelv {

ProcessSpec NoticeProcessSpec(const std::string& program, const std::string& kind,
                              const std::string& profilePath, const std::string& lineText) {
    return ProcessSpec{{program, kind, profilePath, lineText}, {}};
}

FailureNotices::FailureNotices(Protocol& protocol, const ProcessControl& control)
    : protocol_(protocol), control_(control) {}

void FailureNotices::Send(const std::string& program, const std::string& kind,
                          const std::string& profilePath, const std::string& lineText) {
    const std::string path = TrimmedCopy(program);
    if (path.empty()) return;
    const StartOutcome started =
        control_.start(NoticeProcessSpec(path, kind, profilePath, lineText));
    if (!started.started) {
        protocol_.Append(Ru("Error !  Не запущена программа оповещения : ") + path +
                         Ru("  (КодОшибки=") + std::to_string(started.errorCode) + ")");
        return;
    }
    // An id of zero or below is not recorded, so Tick neither reaps nor signals it.
    if (started.processId > 0) running_.push_back({started.processId, SecondsOfMoment(Now())});
}

void FailureNotices::Tick() {
    if (running_.empty()) return;
    const int64_t now = SecondsOfMoment(Now());
    running_.erase(
        std::remove_if(running_.begin(), running_.end(),
                       [&](Running& r) {
                           if (control_.reap(r.processId)) return true;
                           // A negative terminatedAt means SIGTERM has not been sent. Started at
                           // second 100, a program gets it at the first tick from 160 on; if that
                           // is 163, the wait for SIGKILL counts from 163.
                           if (r.terminatedAt < 0 && now - r.startedAt >= kNoticeLimitSeconds) {
                               control_.signalGroup(r.processId, SIGTERM);
                               r.terminatedAt = now;
                           } else if (r.terminatedAt >= 0 &&
                                      now - r.terminatedAt >= kKillAfterSeconds) {
                               // The entry stays listed until a later tick reaps it, and SIGKILL
                               // is repeated on each tick before that.
                               control_.signalGroup(r.processId, SIGKILL);
                           }
                           return false;
                       }),
        running_.end());
}

}  // namespace kelv
