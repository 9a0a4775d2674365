#pragma once
// Opening the display of the desktop mode. Without a display that can be opened the toolkit
// would end the program with an abort and a core dump; these turn that into one line that
// names the display and suggests --headless.

#include <string>

namespace kelv {

// True when the environment names a display: DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM (a
// platform such as "offscreen" counts as one).
bool DisplayIsNamed();

// The display the toolkit opens, as the environment names it: "QT_QPA_PLATFORM=offscreen",
// "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0" (in that order), or "" when none is named.
std::string DisplayDescription();

// The line of a display that cannot be opened, without line end.
std::string DisplayFailureLine(const std::string& description);

// While it lives (around the construction of the application object): a fatal message of the
// toolkit prints DisplayFailureLine on standard error and ends the process with status 1;
// the toolkit's other messages are held back and passed on when it goes, so that a display
// that cannot be opened gives one line and nothing else. One at a time.
class DisplayOpeningGuard {
  public:
    DisplayOpeningGuard();
    ~DisplayOpeningGuard();
    DisplayOpeningGuard(const DisplayOpeningGuard&) = delete;
    DisplayOpeningGuard& operator=(const DisplayOpeningGuard&) = delete;
};

}  // namespace kelv
