#pragma once
// The profiles of the task list read on a thread of their own while the window is made and
// started, for the first refresh of the list: a profile still as it was when read there is not
// read again. What the refresh shows is what BuildTaskList gives at that moment. A change is
// told by the system's reports on the folder where it makes them (a local file system, a file
// with one name), else by the file's stamp.

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "scheduler/TaskLine.h"

namespace kelv {

namespace native {
class FolderWatch;
}

class TaskListReadAhead {
  public:
    TaskListReadAhead();
    ~TaskListReadAhead();  // waits for the thread
    TaskListReadAhead(const TaskListReadAhead&) = delete;
    TaskListReadAhead& operator=(const TaskListReadAhead&) = delete;

    // Starts reading the profiles ("*.ini") of `taskFolder` (ending in "/") as lines for
    // weekday `today`. Without a thread to be had nothing is read ahead.
    void Start(const std::string& taskFolder, int today);

    // Waits until the thread has read what it reads (Build waits too).
    void Wait();
    // Calls `visit` with each line read ahead, once the thread has ended; never waits. The
    // lines are those of the files as they were read.
    void VisitLinesIfDone(const std::function<void(const TaskLine&)>& visit) const;

    // BuildTaskList(profilePaths, today, damaged), taking each profile read ahead that has not
    // changed since instead of reading it again. Waits for the thread; the reads ahead serve
    // this one call.
    std::vector<TaskLine> Build(const std::vector<std::string>& profilePaths, int today,
                                std::vector<std::string>* damaged);
    // How many profiles the last Build took as read ahead.
    size_t TakenAhead() const { return takenAhead_; }

  private:
    void CloseAside(std::unique_ptr<native::FolderWatch> watch);

    struct Reads;
    std::unique_ptr<Reads> reads_;
    size_t takenAhead_ = 0;
    std::thread watchCloser_;
};

}  // namespace kelv
