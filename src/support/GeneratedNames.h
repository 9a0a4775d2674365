#pragma once
// Dated names of the daily protocol file and of a run's output files. `dateText` is the short
// date of the moment (ShortDateText).

#include <string>
#include <string_view>

namespace kelv {

std::string ProgramLogFileName(std::string_view dateText);
std::string ConfigLogFileName(std::string_view prefix, std::string_view dateText);
std::string UnloadArchiveFileName(std::string_view prefix, std::string_view dateText);
std::string CopyArchiveFileName(std::string_view prefix, std::string_view dateText);

}  // namespace kelv
