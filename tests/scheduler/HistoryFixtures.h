#pragma once
// Run records for the tests of the history page and the status report.

#include <optional>
#include <string>

#include "scheduler/RunHistory.h"
#include "support/Cp1251.h"

namespace kelv::test {

// A run of TASK/<file> that started at `started` and took `seconds` (under a day).
inline RunRecord MakeRun(const std::string& file, const std::string& started, int seconds,
                         const char* outcomeText = outcome::kOk, int64_t unload = 1000,
                         int64_t copy = 2000, const std::string& commentUtf8 = "") {
    RunRecord r;
    r.started = started;
    Moment m;
    ParseHistoryTime(started, m);
    int total = m.hour * 3600 + m.minute * 60 + m.second + seconds;
    if (total > 86399) total = 86399;
    m.hour = static_cast<uint16_t>(total / 3600);
    m.minute = static_cast<uint16_t>(total / 60 % 60);
    m.second = static_cast<uint16_t>(total % 60);
    r.ended = HistoryTimeText(m);
    r.profile = Ru("/srv/kelvadrun/TASK/" + file);
    r.comment = Ru(commentUtf8);
    r.controlMode = 1;
    r.outcome = outcomeText;
    if (r.outcome == outcome::kOk) r.exitCode = 0;
    if (r.outcome == outcome::kExitCode) r.exitCode = 2;
    r.unloadBytes = unload;
    r.copyBytes = copy;
    return r;
}

}  // namespace kelv::test
