#pragma once
// The program's own settings file Kelvadrun.ini: the identification section ABOUT written at
// every start, the sections 1C and COOMON read on the first tick and written at close.

#include <string>

namespace kelv {

inline constexpr const char* kSettingsFileName = "Kelvadrun.ini";
inline constexpr const char* kProgramVersion = "1.03 (30.03.2003)";

// What page 4 shows; the edits' texts are the settings while the program runs.
struct ProgramSettingsValues {
    std::string configuratorPath;   // 1C-exe
    std::string testInitString;     // 1C-init
    std::string testPrmFile;        // 1C-test
    std::string wine;               // Wine: the wine program; empty: the configurator is native
    std::string winePrefix;         // WinePrefix: empty: wine's default prefix
    int windowState = 1;            // ModeExecThis: -1 none, 0 minimised, 1 maximised, 2 normal
    bool startScanning = false;     // ExecTasksWithStart
    int waitAfterExitSeconds = 60;  // WaitAfterExitSeconds: grace for the archives after the end
    int runTimeLimitMinutes = 0;    // RunTimeLimitMinutes: 0 no limit
    std::string onFailure;          // OnFailure: the notice program's path, empty for none
};

// The ranges the two numbers are brought into when loaded.
inline constexpr int kMaxWaitAfterExitSeconds = 86400;
inline constexpr int kMaxRunTimeLimitMinutes = 10080;

// The defaults of a missing file or key.
ProgramSettingsValues DefaultProgramSettings();

// ABOUT, in its fixed order, with `startStamp` as LastExec and an empty LastQuit. The keys of
// one call reach the file together, in one atomic replacement; nothing is written when the
// drive accepts no new file; a refused write throws FileWriteError.
void WriteAboutSection(const std::string& settingsFile, const std::string& programDir,
                       const std::string& startStamp);

// LoadProgramSettings: texts trimmed, the window state brought into -1..2, a state that is no
// integer read as 1, the auto-start true for any integer but 0; the run keys of COOMON with
// their defaults when missing or no integer, brought into their ranges, the notice program's
// path stripped of blanks and double quotes at both ends.
ProgramSettingsValues LoadProgramSettings(const std::string& settingsFile);

// SaveProgramSettings: the values (texts trimmed, the notice program's path in double quotes)
// in their order, then LastQuit, in one write as above.
void SaveProgramSettings(const std::string& settingsFile, const ProgramSettingsValues& values,
                         const std::string& quitStamp);

// LastQuit alone.
void SaveQuitTime(const std::string& settingsFile, const std::string& quitStamp);

}  // namespace kelv
