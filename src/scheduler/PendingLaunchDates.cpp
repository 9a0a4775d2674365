/*
 * Keeps launch dates in a map by profile path and retries them; an entry leaves the map only when
 * its profile is gone or the profile reads back the same date.
 */
#include "scheduler/PendingLaunchDates.h"

#include "platform/Clock.h"
#include "scheduler/Protocol.h"
#include "support/Cp1251.h"
#include "support/DateTime.h"
#include "support/FileError.h"
#include "support/Files.h"
#include "tasks/TaskProfile.h"

namespace kelv {

void PendingLaunchDates::Keep(const std::string& profilePath, const std::string& date) {
    dates_[profilePath] = date;
}

bool PendingLaunchDates::Holds(const std::string& profilePath, const std::string& date) const {
    const auto found = dates_.find(profilePath);
    return found != dates_.end() && found->second == date;
}

void PendingLaunchDates::WriteAgain(Protocol& protocol) {
    for (auto it = dates_.begin(); it != dates_.end();) {
        const std::string& path = it->first;
        const std::string& date = it->second;
        if (!FileExists(path)) {
            it = dates_.erase(it);
            continue;
        }
        try {
            profile::WriteDateLastExec(path, date);
        } catch (const FileWriteError&) {
            // Still refused: the error was written when the start was recorded.
        }
        // The reading decides, not the write: a write that threw and one that was skipped silently
        // both keep the entry for the next call.
        if (profile::ReadDateLastExec(path) != date) {
            ++it;
            continue;
        }
        // `path` and `date` refer into the map entry, so the line must be built before the erase.
        protocol.Append(Ru("Флаг запуска записан позднее : ") + date + "  (" +
                        DateTimeStamp(Now()) + ")  " + path);
        it = dates_.erase(it);
    }
}

}  // namespace kelv
