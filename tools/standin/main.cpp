// fake1cv7s: a stand-in for the 1C 7.7 configurator in batch mode, for trying Kelvadrun and for
// its tests on a machine without 1C. Started as
//
//     fake1cv7s CONFIG <switches> /@<batch file>
//
// it reads the batch file and writes the report to Output of [GENERAL], the unload archive to
// UnloadToFile of [UnloadData] when UnloadData=1, and the copy to SaveToFile of [SaveData] when
// SaveData=1. Without /@ (the test run) it only records its arguments.
//
// Settings, through the environment:
//   FAKE1C_RECORD        file to which each run appends its arguments, one per line, and an
//                        empty line after the last one
//   FAKE1C_DELAY_MS      wait this long before writing anything (a slow run)
//   FAKE1C_GROW_MS       create the archives empty first, fill them after this long
//   FAKE1C_WRITE_NOTHING 1: write no file at all (a run that never ends)
//   FAKE1C_ARCHIVE_BYTES size of each archive (default 4096)
//   FAKE1C_EXIT_CODE     the exit code (default 0)
//   FAKE1C_HANG          1: never end after the work (a configurator stuck on a dialog)
//   FAKE1C_IGNORE_TERM   1: ignore SIGTERM (so only SIGKILL stops it and its child)
//   FAKE1C_CHILD_PID_FILE start a child that never ends and write its process id here (a run
//                        that leaves a process behind)

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "StandinCommon.h"
#include "support/Cp1251.h"
#include "support/Ini.h"
#include "support/Text.h"

namespace {

using standin::EnvNumber;

void SleepMs(long ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

[[noreturn]] void HangForever() {
    for (;;) pause();
}

// The child of FAKE1C_CHILD_PID_FILE: in the stand-in's process group, sleeping until killed.
void StartLingeringChild() {
    const char* pidFile = std::getenv("FAKE1C_CHILD_PID_FILE");
    if (!pidFile || !*pidFile) return;
    const pid_t child = fork();
    if (child == 0) HangForever();
    if (child > 0) standin::WriteBytes(pidFile, std::to_string(child) + "\n", false);
}

// The end of the run as the settings ask: the exit code, or no end at all.
int EndRun(int exitCode) {
    if (EnvNumber("FAKE1C_HANG", 0) == 1) HangForever();
    return exitCode;
}

void RecordArguments(const std::vector<std::string>& args) {
    const char* record = std::getenv("FAKE1C_RECORD");
    if (!record || !*record) return;
    std::string text;
    for (const auto& arg : args) text += arg + "\n";
    text += "\n";
    standin::WriteBytes(record, text, true);
}

// A file-name value of the batch file: blanks and double quotes stripped at both ends.
std::string FileNameValue(const std::string& prm, const char* section, const char* key) {
    std::string value = kelv::TrimmedCopy(kelv::IniReadStr(prm, section, key, ""));
    kelv::StripChars(kelv::MakeCharSet(" \""), value);
    return value;
}

bool Flag(const std::string& prm, const char* section, const char* key) {
    return kelv::TextToBool(kelv::IniReadStr(prm, section, key, "0"), false);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    RecordArguments(args);
    const int exitCode = static_cast<int>(EnvNumber("FAKE1C_EXIT_CODE", 0));

    std::string prmUtf8;
    bool config = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string upper = args[i];
        kelv::UpCaseRu(upper);
        if (upper == "CONFIG") config = true;
        if (args[i].rfind("/@", 0) == 0) {
            prmUtf8 = args[i].substr(2);
            if (prmUtf8.empty() && i + 1 < args.size()) prmUtf8 = args[i + 1];
        }
    }
    if (!config || prmUtf8.empty()) return exitCode;

    if (EnvNumber("FAKE1C_IGNORE_TERM", 0) == 1) signal(SIGTERM, SIG_IGN);
    StartLingeringChild();
    SleepMs(EnvNumber("FAKE1C_DELAY_MS", 0));
    if (EnvNumber("FAKE1C_WRITE_NOTHING", 0) == 1) return EndRun(exitCode);

    const std::string prm = kelv::Utf8ToCp1251(prmUtf8);
    const std::string report = FileNameValue(prm, "GENERAL", "Output");
    std::vector<std::pair<std::string, std::string>> archives;  // UTF-8 path, contents
    const long size = EnvNumber("FAKE1C_ARCHIVE_BYTES", 4096);
    if (Flag(prm, "GENERAL", "UnloadData")) {
        const std::string path = FileNameValue(prm, "UnloadData", "UnloadToFile");
        if (!path.empty())
            archives.emplace_back(kelv::Cp1251ToUtf8(path),
                                  standin::ArchiveBytes("fake1cv7s unload archive\n", size));
    }
    if (Flag(prm, "GENERAL", "SaveData")) {
        const std::string path = FileNameValue(prm, "SaveData", "SaveToFile");
        if (!path.empty())
            archives.emplace_back(kelv::Cp1251ToUtf8(path),
                                  standin::ArchiveBytes("fake1cv7s copy archive\n", size));
    }

    bool ok = true;
    const long growMs = EnvNumber("FAKE1C_GROW_MS", 0);
    if (growMs > 0) {
        for (const auto& [path, bytes] : archives) ok = standin::WriteBytes(path, "", false) && ok;
        SleepMs(growMs);
    }
    for (const auto& [path, bytes] : archives) ok = standin::WriteBytes(path, bytes, false) && ok;

    if (!report.empty()) {
        std::string text = "fake1cv7s batch run\r\n";
        text += "Batch file: " + prm + "\r\n";
        text += std::string("CheckAndRepair=") +
                (Flag(prm, "GENERAL", "CheckAndRepair") ? "1" : "0") + "\r\n";
        for (const auto& [path, bytes] : archives)
            text += "Written: " + kelv::Utf8ToCp1251(path) + " (" + std::to_string(bytes.size()) +
                    " bytes)\r\n";
        text += ok ? "Done.\r\n" : "Failed.\r\n";
        ok = standin::WriteBytes(kelv::Cp1251ToUtf8(report), text, false) && ok;
    }
    return EndRun(ok ? exitCode : 2);
}
