#include "scheduler/RunCommandLine.h"

#include "platform/Dialogs.h"
#include "platform/ProcessStart.h"
#include "support/CommandLineMask.h"
#include "support/Cp1251.h"

namespace kelv {

bool RunCommandLine(bool showError, const std::string& commandLine, uint16_t /*showMode*/,
                    Dialogs& dialogs) {
    const StartOutcome outcome = StartCommandLine(commandLine);
    if (outcome.started) return true;
    if (showError) {
        dialogs.Beep(BeepKind::Error);
        dialogs.ShowError(Ru("ОШИБКА ЗАПУСКА : ") + MaskPasswordArguments(commandLine, SplitCommandLine) +
                          Ru("  (КодОшибки=") + std::to_string(outcome.errorCode) + ")");
    }
    return false;
}

}  // namespace kelv
