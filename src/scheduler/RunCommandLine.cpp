/*
 * Starts an outside program and tells the caller whether it came up. A command line is split into
 * program and arguments and then takes the same path as arguments given ready.
 */
#include "scheduler/RunCommandLine.h"

#include "platform/ChildProcess.h"
#include "platform/Dialogs.h"
#include "platform/ProcessStart.h"
#include "support/CommandLineMask.h"
#include "support/Cp1251.h"

namespace kelv {

bool RunCommandLine(bool showError, const std::string& commandLine, uint16_t /*showMode*/,
                    Dialogs& dialogs) {
    return RunProcess(showError, {SplitCommandLine(commandLine), {}}, commandLine, dialogs);
}

// Only a successful start hands over a process id for reaping; with showError false, a failure
// shows in the return value alone.
bool RunProcess(bool showError, const ProcessSpec& spec, const std::string& shownLine,
                Dialogs& dialogs) {
    const StartOutcome outcome = StartProcess(spec);
    if (outcome.started) {
        // Nobody waits for this run; the fast timer's ticks reap it.
        ReapLater(outcome.processId);
        return true;
    }
    if (showError) {
        dialogs.Beep(BeepKind::Error);
        dialogs.ShowError(Ru("ОШИБКА ЗАПУСКА : ") +
                          MaskPasswordArguments(shownLine, SplitCommandLine) + Ru("  (КодОшибки=") +
                          std::to_string(outcome.errorCode) + ")");
    }
    return false;
}

}  // namespace kelv
