/*
 * Turns task profiles into the text lines of the task list for one weekday. BuildTaskLine and
 * BuildTaskList hand each path to profile::ReadProfile, whose callback passes the view to
 * TaskLineOf; that decides whether the profile qualifies, joins its times and has LineText compose
 * the text. The result owns its strings, so nothing of the view is needed once the callback
 * returns.
 */
#include "scheduler/TaskLine.h"

#include "support/Cp1251.h"
#include "support/NativeFiles.h"
#include "support/Text.h"
#include "tasks/TaskProfile.h"

namespace kelv {

std::string WeekdayAbbreviation(int weekdayMonday) {
    static const std::string names[7] = {Ru("Пн-"), Ru("Вт-"), Ru("Ср-"), Ru("Чт-"),
                                         Ru("Пт-"), Ru("Сб-"), Ru("Вс-")};
    // A number outside 1 to 7 gives an empty string instead of reading past the table; 7 takes
    // names[6], "Вс-".
    if (weekdayMonday < 1 || weekdayMonday > 7) return "";
    return names[weekdayMonday - 1];
}

namespace {

// The name of the file at the end of a path.
std::string_view FileNameView(std::string_view path) {
    // Either separator counts, and a path without one is taken whole as the name.
    const size_t sep = path.find_last_of("/\\");
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

// TaskLineText, on views, into one allocation.
std::string LineText(std::string_view comment, std::string_view times,
                     std::string_view profileFileName) {
    static const std::string kNoComment = Ru("Нет комментария к задаче");
    std::string_view shown = TrimmedView(comment);
    if (shown.empty()) shown = kNoComment;
    // TaskLineOf puts a space before each time, so the first one is trimmed here to leave a single
    // space after the arrow.
    const std::string_view shownTimes = TrimmedView(times);
    std::string text;
    text.reserve(shown.size() + shownTimes.size() + profileFileName.size() + 8);
    text.append(shown).append(" -> ").append(shownTimes).append("  {{");
    text.append(profileFileName).append("}}");
    return text;
}

}  // namespace

std::optional<TaskLine> TaskLineOf(const profile::ProfileView& profile,
                                   const std::string& profilePath, int today) {
    if (!profile.Readable() || !profile.Active()) return std::nullopt;
    // The weekday only decides whether there is a line; the line itself shows the times of the
    // whole week.
    if (profile.Time(today).empty()) return std::nullopt;
    static const std::string kDays[7] = {WeekdayAbbreviation(1), WeekdayAbbreviation(2),
                                         WeekdayAbbreviation(3), WeekdayAbbreviation(4),
                                         WeekdayAbbreviation(5), WeekdayAbbreviation(6),
                                         WeekdayAbbreviation(7)};
    // The times are joined where they cost no allocation once the buffer has grown.
    thread_local std::string times;
    // Still holds the previous profile's times. Being per thread, the buffer is not shared when
    // the read-ahead thread runs this at the same time as another.
    times.clear();
    // With "09:00" on days 1 and 3 only, this gives " Пн-09:00 Ср-09:00".
    for (int day = 1; day <= 7; ++day) {
        const std::string_view time = profile.Time(day);
        if (!time.empty()) times.append(" ").append(kDays[day - 1]).append(time);
    }
    return TaskLine{LineText(profile.Comment(), times, FileNameView(profilePath)), profilePath};
}

std::string TaskLineText(const std::string& comment, const std::string& times,
                         const std::string& profileFileName) {
    return LineText(comment, times, profileFileName);
}

std::optional<TaskLine> BuildTaskLine(const std::string& profilePath, int today) {
    std::optional<TaskLine> line;
    profile::ReadProfile(profilePath, [&](const profile::ProfileView& view) {
        line = TaskLineOf(view, profilePath, today);
    });
    return line;
}

std::vector<TaskLine> BuildTaskList(const std::vector<std::string>& profilePaths, int today,
                                    std::vector<std::string>* damaged) {
    std::vector<TaskLine> lines;
    lines.reserve(profilePaths.size());
    const native::FolderReads sameFolder(profilePaths.size());  // the profiles of the TASK folder
    for (const auto& path : profilePaths) {
        profile::ReadProfile(path, [&](const profile::ProfileView& profile) {
            // Noted apart from the line, so a path can be reported although it yields none.
            if (profile.TooLarge() && damaged) damaged->push_back(path);
            if (auto line = TaskLineOf(profile, path, today)) lines.push_back(std::move(*line));
        });
    }
    return lines;
}

}  // namespace kelv
