#pragma once
// Starting an outside program from a Windows-style command line, without a shell.

#include <string>
#include <string_view>
#include <vector>

namespace kelv {

// Program and arguments by the Windows rules for double quotes and backslashes.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

struct StartOutcome {
    bool started = false;
    int errorCode = 0;  // the system's error number when not started
};

// Splits the line, converts it to UTF-8 and executes the program directly. Returns once the
// program image has been executed or has failed to; the child is never left as a zombie.
StartOutcome StartCommandLine(std::string_view commandLine);

}  // namespace kelv
