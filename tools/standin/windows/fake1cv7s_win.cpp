// fake1cv7s_win.exe: the stand-in configurator as a Windows program, run under wine. It reads its
// batch file with the platform's own profile functions, so that what Kelvadrun writes is
// checked by the real reader, and writes the files the batch file names. Started as
//
//     fake1cv7s_win.exe CONFIG <switches> /@<batch file>
//
// it writes the report to Output of [GENERAL], the unload archive to UnloadToFile of
// [UnloadData] when UnloadData=1, and the copy to SaveToFile of [SaveData] when SaveData=1.
//
// Settings, through the environment (paths in Windows form):
//   FAKE1C_RECORD        file to which each run appends its arguments, one per line, then
//                        each value read as "Section.Key=value", then an empty line
//   FAKE1C_ARCHIVE_BYTES size of each archive (default 4096)
//   FAKE1C_EXIT_CODE     the exit code (default 0)

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../StandinCommon.h"

namespace {

using standin::EnvNumber;
using standin::WriteBytes;

struct Value {
    const char* section;
    const char* key;
    std::string text;
};

// Everything of the batch file that this run uses, read as the configurator reads it.
std::vector<Value> ReadBatchFile(const std::string& prm) {
    std::vector<Value> values = {
        {"GENERAL", "Output", ""},         {"GENERAL", "Quit", ""},
        {"GENERAL", "CheckAndRepair", ""}, {"GENERAL", "UnloadData", ""},
        {"GENERAL", "SaveData", ""},       {"UnloadData", "UnloadToFile", ""},
        {"SaveData", "SaveToFile", ""},
    };
    for (Value& v : values) {
        char buffer[2048];
        const DWORD got =
            GetPrivateProfileStringA(v.section, v.key, "", buffer, sizeof buffer, prm.c_str());
        v.text.assign(buffer, got);
    }
    return values;
}

const std::string& ValueOf(const std::vector<Value>& values, const char* section, const char* key) {
    static const std::string none;
    for (const Value& v : values) {
        if (std::strcmp(v.section, section) == 0 && std::strcmp(v.key, key) == 0) return v.text;
    }
    return none;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int exitCode = static_cast<int>(EnvNumber("FAKE1C_EXIT_CODE", 0));
    std::string prm;
    bool config = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (lstrcmpiA(args[i].c_str(), "CONFIG") == 0) config = true;
        if (args[i].rfind("/@", 0) == 0) {
            prm = args[i].substr(2);
            if (prm.empty() && i + 1 < args.size()) prm = args[i + 1];
        }
    }
    const std::vector<Value> values =
        config && !prm.empty() ? ReadBatchFile(prm) : std::vector<Value>();

    if (const char* record = std::getenv("FAKE1C_RECORD"); record && *record) {
        std::string text;
        for (const std::string& arg : args) text += arg + "\r\n";
        for (const Value& v : values)
            text += std::string(v.section) + "." + v.key + "=" + v.text + "\r\n";
        text += "\r\n";
        WriteBytes(record, text, true);
    }
    if (values.empty()) return exitCode;

    const long size = EnvNumber("FAKE1C_ARCHIVE_BYTES", 4096);
    bool ok = true;
    std::string written;
    auto writeArchive = [&](const char* flagKey, const char* section, const char* key,
                            const char* kind) {
        const std::string& path = ValueOf(values, section, key);
        if (ValueOf(values, "GENERAL", flagKey) != "1" || path.empty()) return;
        ok = WriteBytes(
                 path,
                 standin::ArchiveBytes(std::string("fake1cv7s.exe ") + kind + " archive\r\n", size),
                 false) &&
             ok;
        written += "Written: " + path + "\r\n";
    };
    writeArchive("UnloadData", "UnloadData", "UnloadToFile", "unload");
    writeArchive("SaveData", "SaveData", "SaveToFile", "copy");
    const std::string& report = ValueOf(values, "GENERAL", "Output");
    if (!report.empty()) {
        const std::string text = "fake1cv7s.exe batch run\r\nBatch file: " + prm + "\r\n" +
                                 written + (ok ? "Done.\r\n" : "Failed.\r\n");
        ok = WriteBytes(report, text, false) && ok;
    }
    return ok ? exitCode : 2;
}
