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

namespace {

// What the rule compares a profile with at one moment, worked out once for a whole scan.
struct DueMoment {
    const std::string* timeKey;  // TimeN of today's weekday
    int32_t todayKey, nowKey;
};

DueMoment DueMomentOf(const Moment& now) {
    static const std::string kTimeKeys[7] = {
        profile::TimeKey(1), profile::TimeKey(2), profile::TimeKey(3), profile::TimeKey(4),
        profile::TimeKey(5), profile::TimeKey(6), profile::TimeKey(7)};
    return {&kTimeKeys[DayOfWeekMonday(now) - 1], DateKey(now.year, now.month, now.day),
            HourMinuteKey(now.hour, now.minute)};
}

// The rule on values already trimmed. The launch time is looked at first: most tasks of a
// scan are not due yet, and their date of the last launch need not be read as a date.
bool TrimmedIsDue(std::string_view time, std::string_view dateLastExec, const DueMoment& at) {
    if (time.empty()) return false;
    return at.nowKey >= LaunchTimeKey(time) && LastLaunchKey(dateLastExec) != at.todayKey;
}

bool ProfileIsDueAt(const std::string& profilePath, const DueMoment& at, bool& tooLarge) {
    // The two values the rule needs, at one reading of the file, trimmed as they are read.
    const IniRead reads[] = {
        {profile::kTimeExec, *at.timeKey, ""},
        {profile::kAction, profile::kDateLastExec, ""},
    };
    std::string values[2];
    IniFileState state = IniFileState::Missing;
    IniReadStrs(profilePath, reads, values, &state);
    tooLarge = state == IniFileState::TooLarge;
    return TrimmedIsDue(values[0], values[1], at);
}

}  // namespace

bool IsDue(std::string_view timeText, std::string_view dateLastExec, const Moment& now) {
    return TrimmedIsDue(TrimmedCopy(timeText), TrimmedCopy(dateLastExec), DueMomentOf(now));
}

std::optional<std::size_t> FindDueTask(const std::vector<std::string>& profilePaths,
                                       const Moment& now, std::size_t from,
                                       std::vector<std::string>* damaged) {
    const DueMoment at = DueMomentOf(now);
    for (std::size_t i = from; i < profilePaths.size(); ++i) {
        bool tooLarge = false;
        if (ProfileIsDueAt(profilePaths[i], at, tooLarge)) return i;
        if (tooLarge && damaged) damaged->push_back(profilePaths[i]);
    }
    return std::nullopt;
}

}  // namespace kelv
