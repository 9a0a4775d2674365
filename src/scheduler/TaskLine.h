#pragma once
// A line of the task list: built from one profile, and kept together with the profile it was
// built from, so that the schedule check never has to parse the path back out of the text.

#include <optional>
#include <string>
#include <vector>

namespace kelv {

struct TaskLine {
    std::string text;         // comment + " -> " + times + "  {{" + file name + "}}"
    std::string profilePath;  // full path of the profile file
};

// "Пн-" ... "Вс-" for weekday 1 (Monday) to 7.
std::string WeekdayAbbreviation(int weekdayMonday);

// The line text: an empty comment shows as "Нет комментария к задаче".
std::string TaskLineText(const std::string& comment, const std::string& times,
                         const std::string& profileFileName);

// The line of the profile at `profilePath` for weekday `today`, or nothing when the file is
// missing, the profile is not active or it has no launch time on that day.
std::optional<TaskLine> BuildTaskLine(const std::string& profilePath, int today);

namespace profile {
class ProfileView;
}
// The line of a profile as read, for weekday `today` (see BuildTaskLine).
std::optional<TaskLine> TaskLineOf(const profile::ProfileView& profile,
                                   const std::string& profilePath, int today);

// The lines of the profiles that qualify, in the order given. A profile too large to be one
// gives no line and, with `damaged`, is added to it.
std::vector<TaskLine> BuildTaskList(const std::vector<std::string>& profilePaths, int today,
                                    std::vector<std::string>* damaged = nullptr);

}  // namespace kelv
