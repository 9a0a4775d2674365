#pragma once
// Starting the configurator (or any outside program) from a command line, without a shell.

#include <cstdint>
#include <string>

#include "platform/ProcessStart.h"

namespace kelv {

class Dialogs;

// True when the program was started. On failure with `showError`, sounds the error beep and
// shows "ОШИБКА ЗАПУСКА : " with the masked command line and the system's error number. The
// show mode has no meaning on this platform and is ignored. The line is never cut short.
bool RunCommandLine(bool showError, const std::string& commandLine, uint16_t showMode,
                    Dialogs& dialogs);

// The same for a program and its arguments given whole; `shownLine` is the command line that
// the error box shows (masked), `spec` what is started.
bool RunProcess(bool showError, const ProcessSpec& spec, const std::string& shownLine,
                Dialogs& dialogs);

}  // namespace kelv
