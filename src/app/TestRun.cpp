#include "app/TestRun.h"

#include "support/Text.h"

namespace kelv {

std::string TestRunCommandLine(const std::string& configuratorPath, const std::string& initString,
                               const std::string& prmFile) {
    std::string line = "\"" + configuratorPath + "\"";
    if (!prmFile.empty()) line += " CONFIG";
    line += " " + initString;
    if (!prmFile.empty()) line += " /@\"" + prmFile + "\"";
    return TrimmedCopy(line);
}

}  // namespace kelv
