/*
 * Judges from archive sizes alone whether a waited run is over, and words the lines reporting it.
 * Each named file is measured once, the control mode picks which results count, and lines are
 * added only when the answer is true.
 */
#include "scheduler/EndOfRunWait.h"

#include "support/Cp1251.h"
#include "support/Files.h"
#include "support/Text.h"

namespace kelv {

namespace {

std::string EndLine(int64_t size, const std::string& path) {
    return Ru("Окончание ожидания. Размер файла=") + std::to_string(size) + "  -> " + path;
}

}  // namespace

bool RunHasEnded(int32_t controlMode, std::string unloadFile, std::string copyFile,
                 std::vector<std::string>& lines) {
    TrimSpaces(unloadFile);
    TrimSpaces(copyFile);
    if (unloadFile.empty() && copyFile.empty()) {
        lines.push_back(Ru("Окончание ожидания. Не указаны имена файлов"));
        return true;
    }
    // An unnamed file gets -1 and, like one of size zero, does not count as present, so mode 4
    // with only one name given keeps returning false.
    const int64_t unloadSize = unloadFile.empty() ? -1 : FileSizeOf(unloadFile);
    const int64_t copySize = copyFile.empty() ? -1 : FileSizeOf(copyFile);
    const bool unloadThere = unloadSize > 0;
    const bool copyThere = copySize > 0;
    bool ended = false;
    if (controlMode == 1)
        ended = unloadThere;
    else if (controlMode == 2)
        ended = copyThere;
    else if (controlMode == 3)
        ended = unloadThere || copyThere;
    else if (controlMode >= 4)
        ended = unloadThere && copyThere;
    if (!ended) return false;
    if (unloadThere && controlMode != 2) lines.push_back(EndLine(unloadSize, unloadFile));
    if (copyThere && controlMode != 1) lines.push_back(EndLine(copySize, copyFile));
    return true;
}

}  // namespace kelv
