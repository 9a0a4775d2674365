#include "app/ProgramSettings.h"

#include <algorithm>

#include "support/Cp1251.h"
#include "support/Ini.h"
#include "support/Text.h"

namespace kelv {
namespace {

constexpr const char* kAbout = "ABOUT";
constexpr const char* k1C = "1C";
constexpr const char* kCommon = "COOMON";

}  // namespace

ProgramSettingsValues DefaultProgramSettings() {
    ProgramSettingsValues v;
    v.configuratorPath = "C:\\Program Files\\1Cv77\\BIN\\1cv7s.exe";
    v.testInitString = "/D /N /P NO_SPLASH_SHOW";
    v.testPrmFile.clear();
    v.windowState = 1;
    v.startScanning = false;
    return v;
}

void WriteAboutSection(const std::string& settingsFile, const std::string& programDir,
                       const std::string& startStamp) {
    IniWriteStr(settingsFile, kAbout, "PRG", "Kelvadrun.exe");
    IniWriteStr(settingsFile, kAbout, "About", Ru("Запуск 1С в пакетном режиме"));
    IniWriteStr(settingsFile, kAbout, "Version", kProgramVersion);
    IniWriteStr(settingsFile, kAbout, "Author", Ru("Разработчики Kelvadrun"));
    IniWriteStr(settingsFile, kAbout, "e-mail", "kelvadrun@example.org");
    IniWriteStr(settingsFile, kAbout, "http", "kelvadrun.example.org");
    IniWriteStr(settingsFile, kAbout, "Dir", programDir);
    IniWriteStr(settingsFile, kAbout, "LastExec", startStamp);
    IniWriteStr(settingsFile, kAbout, "LastQuit", "");
}

ProgramSettingsValues LoadProgramSettings(const std::string& settingsFile) {
    const ProgramSettingsValues d = DefaultProgramSettings();
    ProgramSettingsValues v;
    v.configuratorPath = TrimmedCopy(IniReadStr(settingsFile, k1C, "1C-exe", d.configuratorPath));
    v.testInitString = TrimmedCopy(IniReadStr(settingsFile, k1C, "1C-init", d.testInitString));
    v.testPrmFile = TrimmedCopy(IniReadStr(settingsFile, k1C, "1C-test", d.testPrmFile));
    v.windowState = std::clamp<int>(IniReadInt(settingsFile, kCommon, "ModeExecThis", 1), -1, 2);
    v.startScanning = IniReadInt(settingsFile, kCommon, "ExecTasksWithStart", 0) != 0;
    return v;
}

void SaveProgramSettings(const std::string& settingsFile, const ProgramSettingsValues& values,
                         const std::string& quitStamp) {
    IniWriteStr(settingsFile, k1C, "1C-exe", TrimmedCopy(values.configuratorPath));
    IniWriteStr(settingsFile, k1C, "1C-init", TrimmedCopy(values.testInitString));
    IniWriteStr(settingsFile, k1C, "1C-test", TrimmedCopy(values.testPrmFile));
    IniWriteInt(settingsFile, kCommon, "ModeExecThis", values.windowState);
    IniWriteStr(settingsFile, kCommon, "ExecTasksWithStart", values.startScanning ? "1" : "0");
    IniWriteStr(settingsFile, kAbout, "LastQuit", quitStamp);
}

}  // namespace kelv
