#pragma once
// The notice program of OnFailure: told of every failed run, started without a shell with the
// kind of failure, the profile's path and the task's line, in the background, stopped when it
// runs past its minute.

#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/ProcessControl.h"

namespace kelv {

class Protocol;

namespace notice {
inline constexpr const char* kStartFailed = "start-failed";
inline constexpr const char* kNoArchives = "no-archives";
inline constexpr const char* kTimeLimit = "time-limit";
inline constexpr const char* kExitCode = "exit-code";
}  // namespace notice

inline constexpr int64_t kNoticeLimitSeconds = 60;

// The program and its arguments: `program` whole (never split at blanks), then `kind`, the
// profile's path and the task's line.
ProcessSpec NoticeProcessSpec(const std::string& program, const std::string& kind,
                              const std::string& profilePath, const std::string& lineText);

class FailureNotices {
  public:
    FailureNotices(Protocol& protocol, const ProcessControl& control);

    // Starts `program` (trimmed; nothing when empty). A failed start is one protocol line.
    void Send(const std::string& program, const std::string& kind, const std::string& profilePath,
              const std::string& lineText);
    // Reaps the notice programs that have ended; one past its minute gets SIGTERM, and SIGKILL
    // ten seconds later. Called at every tick.
    void Tick();
    std::size_t RunningCount() const { return running_.size(); }

  private:
    struct Running {
        int64_t processId;
        int64_t startedAt;
        int64_t terminatedAt = -1;
    };
    Protocol& protocol_;
    const ProcessControl& control_;
    std::vector<Running> running_;
};

}  // namespace kelv
