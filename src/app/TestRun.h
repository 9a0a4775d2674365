#pragma once
// The test run of the settings page: the configurator started once with the test init string
// and, when one is given, the test batch parameter file.

#include <string>

#include "platform/ProcessStart.h"
#include "scheduler/WineStart.h"

namespace kelv {

// "exe" [CONFIG] init [/@"prm"], trimmed; CONFIG and the /@ part only with a batch file.
// The three texts are taken as they are (the caller trims them).
std::string TestRunCommandLine(const std::string& configuratorPath, const std::string& initString,
                               const std::string& prmFile);

// What the test run starts: the process, and the command line as it is started (for the error
// box). Under wine the batch file is given in Windows form; `unresolvedPath` is set, and
// nothing is to be started, when it has none.
struct TestRunStart {
    ProcessSpec process;
    std::string startedLine;
    std::string unresolvedPath;
};
TestRunStart TestRunProcess(const std::string& configuratorPath, const std::string& initString,
                            const std::string& prmFile, const WineSettings& wine);

}  // namespace kelv
