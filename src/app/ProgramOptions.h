#pragma once
// The command line of the program:
//
//   kelvadrun [--headless] [--folder DIR] [--status] [--help] [--version]
//
// Parsed without any application object, so that --help, --version and a mistyped option
// never need a display and never create a file. A new option is one entry in the table of
// ProgramOptions.cpp and one field here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelv {

struct ProgramOptions {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool status = false;                // print the folder's state for monitoring and end
    std::optional<std::string> folder;  // --folder DIR, UTF-8 as given
};

struct ParsedOptions {
    ProgramOptions options;
    std::string error;  // one line, UTF-8, without line end; empty when the line is fine
};

// `arguments` as the program got them: [0] the program, then the options (UTF-8).
ParsedOptions ParseProgramOptions(const std::vector<std::string>& arguments);

// The text of --help, also shown after a mistake: the usage line and the options.
std::string ProgramUsage(std::string_view programName);

// The text of --version: "Kelvadrun 1.03" and the toolkit's version, one per line.
std::string ProgramVersionText();

}  // namespace kelv
