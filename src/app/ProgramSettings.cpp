/*
 * Loads the program's settings key by key from its INI file and writes them back in batches. Every
 * writer hands an ordered list of entries to WriteEntries, which works them into the present text
 * and replaces the file once. LastQuit ties the calls together: WriteAboutSection blanks it, and
 * it stays blank until SaveProgramSettings or SaveQuitTime stores a stamp.
 */
#include "app/ProgramSettings.h"

#include <algorithm>
#include <vector>

#include "support/Cp1251.h"
#include "support/FileError.h"
#include "support/Files.h"
#include "support/Ini.h"
#include "support/Text.h"

namespace kelv {
namespace {

constexpr const char* kAbout = "ABOUT";
constexpr const char* k1C = "1C";
// This spelling is part of the file format: with another one, loading would miss the stored values
// and return the defaults.
constexpr const char* kCommon = "COOMON";

struct Entry {
    const char* section;
    const char* key;
    std::string value;
};

// The entries written in their order, as so many single writes of the INI layer would leave the
// file, but with one read and one atomic replacement of the file: skipped when the drive
// accepts no new file; a file that exists but cannot be read, or a refused write, throws
// FileWriteError and leaves the file as it was.
void WriteEntries(const std::string& file, const std::vector<Entry>& entries) {
    if (!DriveIsWritable(file)) return;
    std::string content;
    // A missing file is fine and starts from empty text. An unreadable one must stop here, because
    // going on with empty text would replace the user's stored settings with just these entries.
    if (FileExists(file) && !ReadWholeFile(file, content, kIniFileLimit))
        throw FileWriteError(file);
    // Each step works on the text the previous one returned, so nothing reaches the disk until all
    // entries are in. Values are trimmed here for every writer.
    for (const auto& e : entries)
        content = IniSetValue(content, e.section, e.key, TrimmedCopy(e.value));
    WriteFileAtomically(file, content);
}

// A file path as the settings file stores it: in one pair of double quotes; empty stays empty.
std::string QuotedPath(const std::string& path) {
    const std::string trimmed = TrimmedCopy(path);
    return trimmed.empty() ? std::string() : "\"" + trimmed + "\"";
}

}  // namespace

ProgramSettingsValues DefaultProgramSettings() {
    ProgramSettingsValues v;
    v.configuratorPath = "C:\\Program Files\\1Cv77\\BIN\\1cv7s.exe";
    v.testInitString = "/D /N /P NO_SPLASH_SHOW";
    v.testPrmFile.clear();
    v.wine.clear();
    v.winePrefix.clear();
    // From here on LoadProgramSettings does not use these values but repeats them as literals (1,
    // 0, 60, 0 and an empty text), so a changed default must be changed in both places.
    v.windowState = 1;
    v.startScanning = false;
    v.waitAfterExitSeconds = 60;
    v.runTimeLimitMinutes = 0;
    v.onFailure.clear();
    return v;
}

void WriteAboutSection(const std::string& settingsFile, const std::string& programDir,
                       const std::string& startStamp) {
    WriteEntries(settingsFile, {
                                   {kAbout, "PRG", "Kelvadrun.exe"},
                                   {kAbout, "About", Ru("Запуск 1С в пакетном режиме")},
                                   {kAbout, "Version", kProgramVersion},
                                   {kAbout, "Author", Ru("Разработчики Kelvadrun")},
                                   {kAbout, "e-mail", "kelvadrun@example.org"},
                                   {kAbout, "http", "kelvadrun.example.org"},
                                   {kAbout, "Dir", programDir},
                                   {kAbout, "LastExec", startStamp},
                                   {kAbout, "LastQuit", ""},
                               });
}

ProgramSettingsValues LoadProgramSettings(const std::string& settingsFile) {
    const ProgramSettingsValues d = DefaultProgramSettings();
    ProgramSettingsValues v;
    v.configuratorPath = TrimmedCopy(IniReadStr(settingsFile, k1C, "1C-exe", d.configuratorPath));
    v.testInitString = TrimmedCopy(IniReadStr(settingsFile, k1C, "1C-init", d.testInitString));
    v.testPrmFile = TrimmedCopy(IniReadStr(settingsFile, k1C, "1C-test", d.testPrmFile));
    v.wine = TrimmedCopy(IniReadStr(settingsFile, k1C, "Wine", d.wine));
    v.winePrefix = TrimmedCopy(IniReadStr(settingsFile, k1C, "WinePrefix", d.winePrefix));
    // A number out of range moves to the nearest bound: 7 becomes 2 and -5 becomes -1.
    v.windowState = std::clamp<int>(IniReadInt(settingsFile, kCommon, "ModeExecThis", 1), -1, 2);
    v.startScanning = IniReadInt(settingsFile, kCommon, "ExecTasksWithStart", 0) != 0;
    // Both limits are clamped alike: a wait of 100000 becomes 86400 seconds, and a negative wait
    // or run limit becomes 0, which for the run limit means none.
    v.waitAfterExitSeconds = std::clamp<int>(
        IniReadInt(settingsFile, kCommon, "WaitAfterExitSeconds", 60), 0, kMaxWaitAfterExitSeconds);
    v.runTimeLimitMinutes = std::clamp<int>(
        IniReadInt(settingsFile, kCommon, "RunTimeLimitMinutes", 0), 0, kMaxRunTimeLimitMinutes);
    v.onFailure = IniReadStr(settingsFile, kCommon, "OnFailure", "");
    // Takes off the quotes that QuotedPath added on saving, so the path in memory is bare and a
    // later save does not quote it twice.
    StripChars(MakeCharSet(" \""), v.onFailure);
    return v;
}

// Numbers are written as they stand, without clamping; the ranges apply at the next load. A wait
// of 90000 is thus stored as 90000 and comes back as 86400.
void SaveProgramSettings(const std::string& settingsFile, const ProgramSettingsValues& values,
                         const std::string& quitStamp) {
    WriteEntries(settingsFile,
                 {
                     {k1C, "1C-exe", values.configuratorPath},
                     {k1C, "1C-init", values.testInitString},
                     {k1C, "1C-test", values.testPrmFile},
                     {k1C, "Wine", values.wine},
                     {k1C, "WinePrefix", values.winePrefix},
                     {kCommon, "ModeExecThis", std::to_string(values.windowState)},
                     {kCommon, "ExecTasksWithStart", values.startScanning ? "1" : "0"},
                     {kCommon, "WaitAfterExitSeconds", std::to_string(values.waitAfterExitSeconds)},
                     {kCommon, "RunTimeLimitMinutes", std::to_string(values.runTimeLimitMinutes)},
                     {kCommon, "OnFailure", QuotedPath(values.onFailure)},
                     {kAbout, "LastQuit", quitStamp},
                 });
}

// Stamps the end of a run without passing on any settings values.
void SaveQuitTime(const std::string& settingsFile, const std::string& quitStamp) {
    WriteEntries(settingsFile, {{kAbout, "LastQuit", quitStamp}});
}

}  // namespace kelv
