#pragma once
// Starting the configurator (or any outside program) from a command line, without a shell.

#include <cstdint>
#include <string>

namespace kelv {

class Dialogs;

// True when the program was started. On failure with `showError`, sounds the error beep and
// shows "ОШИБКА ЗАПУСКА : " with the masked command line and the system's error number. The
// show mode has no meaning on this platform and is ignored. The line is never cut short.
bool RunCommandLine(bool showError, const std::string& commandLine, uint16_t showMode,
                    Dialogs& dialogs);

}  // namespace kelv
