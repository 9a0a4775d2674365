#pragma once
// Starting an outside program from an argument vector, without a shell. The child is kept in a
// session and process group of its own; ChildProcess.h reaps, times and stops it.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelv {

// Program and arguments by the Windows rules for double quotes and backslashes.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

struct ProcessSpec {
    std::vector<std::string> arguments;                            // Windows-1251; [0] the program
    std::vector<std::pair<std::string, std::string>> environment;  // added or replaced
};

struct StartOutcome {
    bool started = false;
    int errorCode = 0;      // the system's error number when not started
    int64_t processId = 0;  // the child, when started; it leads its own process group
};

// Converts the arguments to UTF-8 and executes the program directly (looked up in PATH when its
// name holds no "/"). Returns once the program image has been executed or has failed to: the
// error of a failed exec comes back through a close-on-exec pipe. A started child is left for
// the caller to reap (ReapChild); a failed one is reaped here.
StartOutcome StartProcess(const ProcessSpec& spec);

}  // namespace kelv
