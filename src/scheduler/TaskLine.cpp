#include "scheduler/TaskLine.h"

#include "support/Cp1251.h"
#include "support/Files.h"
#include "support/Text.h"
#include "tasks/TaskProfile.h"

namespace kelv {

std::string WeekdayAbbreviation(int weekdayMonday) {
    static const std::string names[7] = {Ru("Пн-"), Ru("Вт-"), Ru("Ср-"), Ru("Чт-"),
                                         Ru("Пт-"), Ru("Сб-"), Ru("Вс-")};
    if (weekdayMonday < 1 || weekdayMonday > 7) return "";
    return names[weekdayMonday - 1];
}

std::string TaskLineText(const std::string& comment, const std::string& times,
                         const std::string& profileFileName) {
    static const std::string kNoComment = Ru("Нет комментария к задаче");
    std::string shown = TrimmedCopy(comment);
    if (shown.empty()) shown = kNoComment;
    const std::string shownTimes = TrimmedCopy(times);
    std::string text;
    text.reserve(shown.size() + shownTimes.size() + profileFileName.size() + 8);
    text.append(shown).append(" -> ").append(shownTimes).append("  {{");
    text.append(profileFileName).append("}}");
    return text;
}

namespace {

std::optional<TaskLine> LineOf(const profile::ProfileSnapshot& profile,
                               const std::string& profilePath, int today) {
    if (!profile.Readable() || !profile.Active()) return std::nullopt;
    if (profile.Time(today).empty()) return std::nullopt;
    static const std::string kDays[7] = {WeekdayAbbreviation(1), WeekdayAbbreviation(2),
                                         WeekdayAbbreviation(3), WeekdayAbbreviation(4),
                                         WeekdayAbbreviation(5), WeekdayAbbreviation(6),
                                         WeekdayAbbreviation(7)};
    std::string times;
    for (int day = 1; day <= 7; ++day) {
        const std::string& time = profile.Time(day);
        if (!time.empty()) times.append(" ").append(kDays[day - 1]).append(time);
    }
    return TaskLine{TaskLineText(profile.Comment(), times, FileNamePart(profilePath)), profilePath};
}

}  // namespace

std::optional<TaskLine> BuildTaskLine(const std::string& profilePath, int today) {
    return LineOf(profile::ProfileSnapshot(profilePath), profilePath, today);
}

std::vector<TaskLine> BuildTaskList(const std::vector<std::string>& profilePaths, int today,
                                    std::vector<std::string>* damaged) {
    std::vector<TaskLine> lines;
    lines.reserve(profilePaths.size());
    for (const auto& path : profilePaths) {
        const profile::ProfileSnapshot profile(path);
        if (profile.TooLarge() && damaged) damaged->push_back(path);
        if (auto line = LineOf(profile, path, today)) lines.push_back(std::move(*line));
    }
    return lines;
}

}  // namespace kelv
