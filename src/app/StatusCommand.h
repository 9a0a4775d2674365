#pragma once
// kelvadrun --status: the state of the program folder for a monitoring system, printed to
// standard output (see scheduler/StatusReport.h). The folder is found by the program's own
// rules but nothing is made or locked, so it runs beside the running copy and needs no
// display.

#include <cstdio>
#include <optional>
#include <string>

namespace kelv {

// Prints the report to `out` and returns the exit status: 0 OK, 1 WARNING, 2 CRITICAL,
// 3 UNKNOWN. `folderOption` is --folder DIR as given (UTF-8).
int RunStatusCommand(const std::optional<std::string>& folderOption, std::FILE* out);

}  // namespace kelv
