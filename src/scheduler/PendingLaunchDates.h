#pragma once
// Launch dates that did not reach their profiles (a full or read-only disk): kept in memory, so
// that the task is not started again that day, and written again at every scan until they land.

#include <map>
#include <string>

namespace kelv {

class Protocol;

class PendingLaunchDates {
  public:
    // A start on `date` (dd.mm.yyyy) whose DateLastExec could not be written; replaces an older
    // date kept for the same profile.
    void Keep(const std::string& profilePath, const std::string& date);
    // True while a start on `date` waits to be recorded in the profile.
    bool Holds(const std::string& profilePath, const std::string& date) const;
    bool Empty() const { return dates_.empty(); }

    // Writes every kept date again. One that lands is dropped, with a protocol line that says
    // so and when; one whose profile is gone is dropped silently (it is not made anew).
    void WriteAgain(Protocol& protocol);

  private:
    std::map<std::string, std::string> dates_;  // profile path -> date
};

}  // namespace kelv
