#include "scheduler/DueCheck.h"

#include "support/Ini.h"
#include "support/Text.h"
#include "tasks/TaskProfile.h"

namespace kelv {

int32_t LaunchTimeKey(std::string_view timeText) {
    uint16_t hour = 0, minute = 0, second = 0;
    if (!ParseTimeText(timeText, hour, minute, second)) return kNoKey;
    return HourMinuteKey(hour, minute);
}

int32_t LastLaunchKey(std::string_view dateText) {
    uint16_t year = 0, month = 0, day = 0;
    if (!ParseDateText(dateText, year, month, day)) return kNoKey;
    return DateKey(year, month, day);
}

bool IsDue(std::string_view timeText, std::string_view dateLastExec, const Moment& now) {
    const std::string time = TrimmedCopy(timeText);
    if (time.empty()) return false;
    const int32_t todayKey = DateKey(now.year, now.month, now.day);
    const int32_t nowKey = HourMinuteKey(now.hour, now.minute);
    return LastLaunchKey(TrimmedCopy(dateLastExec)) != todayKey && nowKey >= LaunchTimeKey(time);
}

bool ProfileIsDue(const std::string& profilePath, const Moment& now, bool* tooLarge) {
    // The two values the rule needs, at one reading of the file.
    static const std::string kTimeKeys[7] = {
        profile::TimeKey(1), profile::TimeKey(2), profile::TimeKey(3), profile::TimeKey(4),
        profile::TimeKey(5), profile::TimeKey(6), profile::TimeKey(7)};
    const IniRead reads[] = {
        {profile::kTimeExec, kTimeKeys[DayOfWeekMonday(now) - 1], ""},
        {profile::kAction, profile::kDateLastExec, ""},
    };
    std::string values[2];
    IniFileState state = IniFileState::Missing;
    IniReadStrs(profilePath, reads, values, &state);
    if (tooLarge) *tooLarge = state == IniFileState::TooLarge;
    if (values[0].empty()) return false;
    return IsDue(values[0], values[1], now);
}

std::optional<std::size_t> FindDueTask(const std::vector<std::string>& profilePaths,
                                       const Moment& now, std::size_t from,
                                       std::vector<std::string>* damaged) {
    for (std::size_t i = from; i < profilePaths.size(); ++i) {
        bool tooLarge = false;
        if (ProfileIsDue(profilePaths[i], now, &tooLarge)) return i;
        if (tooLarge && damaged) damaged->push_back(profilePaths[i]);
    }
    return std::nullopt;
}

}  // namespace kelv
