#pragma once
// The program folder: where the settings, the task profiles, the batch files and the protocols
// live. In this order:
//   1. --folder DIR;
//   2. else KELVADRUN_FOLDER;
//   3. else the executable's folder when the user can write there (a copied program folder
//      works as it does on Windows);
//   4. else $XDG_DATA_HOME/kelvadrun (default ~/.local/share/kelvadrun).
// A folder that is made is made with mode 0700 (profiles hold passwords). A chosen folder
// (1, 2) or the data folder (4) that cannot be made or written is an error naming it: the
// program never falls back to another folder behind the user's back. Every path of the program
// is Windows-1251 text, so a folder whose name that code page cannot hold is refused.

#include <optional>
#include <string>

namespace kelv {

// What the rules look at. Empty texts count as not set.
struct ProgramFolderSources {
    std::optional<std::string> option;  // --folder DIR (UTF-8; an empty value is an error)
    std::string environment;            // KELVADRUN_FOLDER
    std::string executablePath;         // the running executable, absolute (UTF-8)
    std::string dataHome;               // XDG_DATA_HOME (a relative value is ignored)
    std::string home;                   // HOME
    std::string workingFolder;          // what a relative --folder or KELVADRUN_FOLDER is under
};

// The sources of this process: the environment, /proc/self/exe, the working folder.
ProgramFolderSources ProcessProgramFolderSources(std::optional<std::string> option);

enum class ProgramFolderSource { Option, Environment, Executable, DataHome };

// Make: the start of the program; a missing folder is made and the folder must be writable.
// Find: a look that changes nothing (a status query); a missing folder is no error.
enum class ProgramFolderUse { Make, Find };

struct ProgramFolder {
    std::string path;  // Windows-1251, absolute, ends in "/"; empty when `error` is set
    ProgramFolderSource source = ProgramFolderSource::Executable;
    std::string error;  // Windows-1251, names the folder; empty when the folder is fine
};

ProgramFolder ResolveProgramFolder(const ProgramFolderSources& sources,
                                   ProgramFolderUse use = ProgramFolderUse::Make);

}  // namespace kelv
