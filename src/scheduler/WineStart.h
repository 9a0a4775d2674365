#pragma once
// What is started for a configurator command line: the program itself, or wine with the
// configurator as its first argument and WINEPREFIX in its environment.

#include <string>

#include "platform/ProcessStart.h"

namespace kelv {

struct WineSettings {
    std::string wine;    // the wine program (Wine); empty: the configurator is started natively
    std::string prefix;  // WinePrefix; empty: wine's own default
    bool Enabled() const { return !wine.empty(); }
};

// The command line split by the Windows rules; under wine, wine goes in front and WINEPREFIX
// is set when a prefix is given. Never through a shell.
ProcessSpec ConfiguratorProcess(const WineSettings& wine, const std::string& commandLine);

// The command line as it is really started: under wine, the quoted wine program in front.
std::string StartedCommandLine(const WineSettings& wine, const std::string& commandLine);

}  // namespace kelv
