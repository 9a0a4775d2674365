/*
 * Builds what starts the configurator from one WineSettings, as separate arguments with an
 * environment and as a single line of text.
 */
#include "scheduler/WineStart.h"

namespace kelv {

ProcessSpec ConfiguratorProcess(const WineSettings& wine, const std::string& commandLine) {
    ProcessSpec spec;
    if (wine.Enabled()) spec.arguments.push_back(wine.wine);
    for (std::string& word : SplitCommandLine(commandLine))
        spec.arguments.push_back(std::move(word));
    // A prefix given without a wine program has no effect.
    if (wine.Enabled() && !wine.prefix.empty())
        spec.environment.emplace_back("WINEPREFIX", wine.prefix);
    return spec;
}

std::string StartedCommandLine(const WineSettings& wine, const std::string& commandLine) {
    if (!wine.Enabled()) return commandLine;
    return "\"" + wine.wine + "\" " + commandLine;
}

}  // namespace kelv
