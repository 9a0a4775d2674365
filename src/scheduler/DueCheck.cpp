#include "scheduler/DueCheck.h"

#include "support/Ini.h"
#include "support/NativeFiles.h"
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

// The two values the rule needs of a profile on one weekday: that day's launch time and the
// date of the last launch, grouped once for every scan.
class DueReads {
  public:
    explicit DueReads(int weekdayMonday)
        : timeKey_(profile::TimeKey(weekdayMonday)),
          reads_{IniRead{profile::kTimeExec, timeKey_, ""},
                 IniRead{profile::kAction, profile::kDateLastExec, ""}},
          set_(reads_) {}
    const IniReadSet& Set() const { return set_; }

  private:
    std::string timeKey_;
    IniRead reads_[2];
    IniReadSet set_;
};

// What the rule compares a profile with at one moment, worked out once for a whole scan.
struct DueMoment {
    const IniReadSet* reads;  // of today's weekday
    int32_t todayKey, nowKey;
};

DueMoment DueMomentOf(const Moment& now) {
    static const DueReads kReads[7] = {DueReads(1), DueReads(2), DueReads(3), DueReads(4),
                                       DueReads(5), DueReads(6), DueReads(7)};
    return {&kReads[DayOfWeekMonday(now) - 1].Set(), DateKey(now.year, now.month, now.day),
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
    bool due = false;
    const IniFileState state =
        at.reads->Read(profilePath, [&](std::span<const std::string_view> values, IniFileState) {
            due = TrimmedIsDue(values[0], values[1], at);
        });
    tooLarge = state == IniFileState::TooLarge;
    return due;
}

}  // namespace

bool IsDue(std::string_view timeText, std::string_view dateLastExec, const Moment& now) {
    return TrimmedIsDue(TrimmedCopy(timeText), TrimmedCopy(dateLastExec), DueMomentOf(now));
}

std::optional<std::size_t> FindDueTask(const std::vector<std::string>& profilePaths,
                                       const Moment& now, std::size_t from,
                                       std::vector<std::string>* damaged) {
    const DueMoment at = DueMomentOf(now);
    const native::FolderReads sameFolder;  // the profiles of the TASK folder
    for (std::size_t i = from; i < profilePaths.size(); ++i) {
        bool tooLarge = false;
        if (ProfileIsDueAt(profilePaths[i], at, tooLarge)) return i;
        if (tooLarge && damaged) damaged->push_back(profilePaths[i]);
    }
    return std::nullopt;
}

}  // namespace kelv
