#pragma once
// The test run of the settings page: the configurator started once with the test init string
// and, when one is given, the test batch parameter file.

#include <string>

namespace kelv {

// "exe" [CONFIG] init [/@"prm"], trimmed; CONFIG and the /@ part only with a batch file.
// The three texts are taken as they are (the caller trims them).
std::string TestRunCommandLine(const std::string& configuratorPath, const std::string& initString,
                               const std::string& prmFile);

}  // namespace kelv
