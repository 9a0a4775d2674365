#pragma once
// Profiles and batch files written the way a user or the editors leave them, for the tests of
// the scheduler. Texts are given in UTF-8 and stored in Windows-1251.

#include <map>
#include <optional>
#include <string>

#include "support/Cp1251.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {

struct ProfileSpec {
    std::optional<std::string> active = "1";  // nullopt: no Active key
    std::string comment;
    std::string initString = "/D /N /P";
    std::string prmFile;  // UTF-8 path, stored in double quotes
    std::string insertDate = "1";
    std::string prefix = "_";
    std::string controlMode = "0";
    std::map<int, std::string> times;  // weekday (1 = Monday) -> stored text
    std::string dateLastExec;
};

inline std::string ProfileText(const ProfileSpec& p) {
    std::string t = "[COMMON]\r\n";
    t += "Comment=" + p.comment + "\r\n";
    t += "INI-string=" + p.initString + "\r\n";
    t += "PRM-file=\"" + p.prmFile + "\"\r\n";
    if (p.active) t += "Active=" + *p.active + "\r\n";
    t += "InsertDateInFileName=" + p.insertDate + "\r\n";
    t += "PrefixIfInsertDate=" + p.prefix + "\r\n";
    t += "ControlMode=" + p.controlMode + "\r\n";
    t += "[TIME-EXEC]\r\n";
    for (int day = 1; day <= 7; ++day) {
        auto it = p.times.find(day);
        t += "Time" + std::to_string(day) + "=" + (it == p.times.end() ? "" : it->second) + "\r\n";
    }
    t += "[ACTION]\r\nCommandLine=\r\nDateLastExec=" + p.dateLastExec + "\r\n";
    return Utf8ToCp1251(t);
}

inline void WriteProfile(const std::string& utf8Path, const ProfileSpec& spec) {
    WriteFile(utf8Path, ProfileText(spec));
}

struct PrmSpec {
    std::string output;
    std::string unloadToFile;
    std::string saveToFile;
    bool unload = true;
    bool save = false;
};

inline void WritePrm(const std::string& utf8Path, const PrmSpec& p) {
    std::string t = "[GENERAL]\r\nOutput=\"" + p.output + "\"\r\nQuit=1\r\nCheckAndRepair=1\r\n";
    t += std::string("UnloadData=") + (p.unload ? "1" : "0") + "\r\n";
    t += std::string("SaveData=") + (p.save ? "1" : "0") + "\r\nAutoExchange=0\r\n";
    t += "[CheckAndRepair]\r\nRepair=0\r\n";
    t += "[UnloadData]\r\nUnloadToFile=\"" + p.unloadToFile +
         "\"\r\nIncludeUserDef=0\r\nPassword=\r\n";
    t += "[SaveData]\r\nSaveToFile=\"" + p.saveToFile + "\"\r\nFileList=\r\n";
    WriteFile(utf8Path, Utf8ToCp1251(t));
}

}  // namespace kelv::test
