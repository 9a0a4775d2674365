/*
 * Finds the program folder, builds a report on its state, prints it and returns the report's exit
 * status.
 */
#include "app/StatusCommand.h"

#include "app/ProgramFolder.h"
#include "scheduler/StatusReport.h"
#include "support/Cp1251.h"

namespace kelv {

int RunStatusCommand(const std::optional<std::string>& folderOption, std::FILE* out) {
    const ProgramFolder folder =
        ResolveProgramFolder(ProcessProgramFolderSources(folderOption), ProgramFolderUse::Find);
    // A folder that cannot be resolved still gives a printed report, with the error converted to
    // UTF-8 as its reason.
    const StatusReport report = folder.error.empty()
                                    ? ProgramFolderStatus(folder.path)
                                    : UnknownStatusReport(Cp1251ToUtf8(folder.error));
    const std::string text = report.Text();
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    return report.ExitStatus();
}

}  // namespace kelv
