/*
 * Composes the test run's command line and, under wine, first converts the batch file's path to
 * its Windows form.
 */
#include "app/TestRun.h"

#include "platform/WinePaths.h"
#include "support/Text.h"

namespace kelv {

std::string TestRunCommandLine(const std::string& configuratorPath, const std::string& initString,
                               const std::string& prmFile) {
    // "a.exe", "/D" and "t.prm" give "a.exe" CONFIG /D /@"t.prm", with the quotes kept; without
    // init and batch file the trim removes the trailing space.
    std::string line = "\"" + configuratorPath + "\"";
    if (!prmFile.empty()) line += " CONFIG";
    line += " " + initString;
    if (!prmFile.empty()) line += " /@\"" + prmFile + "\"";
    return TrimmedCopy(line);
}

TestRunStart TestRunProcess(const std::string& configuratorPath, const std::string& initString,
                            const std::string& prmFile, const WineSettings& wine) {
    TestRunStart start;
    std::string given = prmFile;
    if (wine.Enabled() && !prmFile.empty()) {
        const std::optional<std::string> windows = WinePaths(wine.prefix).ToWindows(prmFile);
        if (!windows) {
            // `process` stays default here, so callers check `unresolvedPath` first.
            start.unresolvedPath = prmFile;
            return start;
        }
        given = *windows;
    }
    const std::string line = TestRunCommandLine(configuratorPath, initString, given);
    start.process = ConfiguratorProcess(wine, line);
    start.startedLine = StartedCommandLine(wine, line);
    return start;
}

}  // namespace kelv
