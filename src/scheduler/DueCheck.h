#pragma once
// The minute check: which task of the list is due now. A task is due from its launch time for
// today until midnight, unless its profile records a launch today. Profiles are read afresh.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/DateTime.h"

namespace kelv {

inline constexpr int32_t kNoKey = 999999999;

// HourMinuteKey of a stored time (HH:MM or HH:MM:SS, seconds ignored); kNoKey when it is none.
int32_t LaunchTimeKey(std::string_view timeText);
// DateKey of a stored date (dd.mm.yy or dd.mm.yyyy); kNoKey when it is none.
int32_t LastLaunchKey(std::string_view dateText);

// The rule itself, on the two stored values of today's weekday.
bool IsDue(std::string_view timeText, std::string_view dateLastExec, const Moment& now);

// Index of the first due profile at or after `from`, or nothing. Profiles passed over as too
// large are added to `damaged` when given.
std::optional<std::size_t> FindDueTask(const std::vector<std::string>& profilePaths,
                                       const Moment& now, std::size_t from = 0,
                                       std::vector<std::string>* damaged = nullptr);

}  // namespace kelv
