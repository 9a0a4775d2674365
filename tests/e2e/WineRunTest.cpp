// The built program running the Windows stand-in configurator under wine, in a fresh prefix,
// from a program folder brought over from Windows into drive_c: the profile and the batch file
// hold C:\ and Z:\ paths, in other letter case than the files on disk.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "e2e/Process.h"
#include "platform/Clock.h"
#include "scheduler/SchedulerFixtures.h"
#include "support/DateTime.h"
#include "support/GeneratedNames.h"

namespace kelv::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Bounds each single wait (making the prefix, the run up to its end, the close after SIGTERM), so
// the test as a whole may take longer than this.
constexpr auto kLimit = std::chrono::seconds(180);

// Tries the PATH entries from left to right and gives back the first executable match, or an empty
// string when there is none or PATH is not set. An empty entry is skipped: with "/a::/b" only /a
// and /b are looked at.
std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        // After the last entry no colon is left. The rest must then become empty, or the loop
        // would not end.
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        const std::string candidate = dir + "/" + name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// The Windows form of a native path through z:.
std::string OnZ(const std::string& native) {
    // Wine's z: stands for the root of the native file system, so the path must be absolute.
    // "/tmp/x/" gives "Z:\tmp\x\"; the slash at the end is kept as a backslash, and a file name
    // can be appended directly.
    std::string windows = "Z:" + native;
    for (char& c : windows) {
        if (c == '/') c = '\\';
    }
    return windows;
}

// Splits at line feeds and drops one carriage return before each, so files with either line end
// compare alike. Empty lines are kept, but a line feed at the very end opens no further line:
// "a\r\n\r\n" gives "a" and "".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Wine as the tests run it: no display, no messages, no Mono or Gecko installer.
void QuietWine(const std::string& prefix) {
    // These calls change the environment of the test process itself. Process copies that
    // environment when it is constructed, so this must run before the first wine program is
    // started, and the settings stay for whatever starts later.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("WINEDEBUG", "-all", 1);
    // Nothing after the equals sign disables both libraries.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    setenv("WINEPREFIX", prefix.c_str(), 1);
}

// The prefix of this test process: made fresh, its wine server stopped at the end.
class FreshPrefix {
  public:
    // The folder reaches wineboot only through WINEPREFIX, which must already name the same path;
    // here the path serves for the checks and for the output files, which lie beside the prefix
    // and not in it.
    FreshPrefix(const std::string& wineboot, const std::string& path) : path_(path) {
        Process boot({wineboot, "-i"}, {}, path + ".boot.txt");
        int status = -1;
        // The order matters: `status` is filled only when Wait returns true. An exit code of 0
        // alone is not enough, the C: drive must also be there.
        made_ = boot.Wait(kLimit, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                fs::exists(path + "/dosdevices/c:") && fs::exists(path + "/drive_c");
    }
    // Also runs when an ASSERT leaves the test early. The server to stop is again found through
    // WINEPREFIX. A stop command still running after 30 seconds is killed by the destructor of
    // Process.
    ~FreshPrefix() {
        const std::string server = FindInPath("wineserver");
        if (server.empty()) return;
        Process stop({server, "-k"}, {}, path_ + ".stop.txt");
        stop.Wait(std::chrono::seconds(30));
    }
    bool made() const { return made_; }

  private:
    std::string path_;
    bool made_ = false;
};

TEST(WineRun, RunsTheWindowsStandInWithThePathsOfAFolderFromWindows) {
    const std::string wine = FindInPath("wine");
    const std::string wineboot = FindInPath("wineboot");
    if (wine.empty() || wineboot.empty())
        GTEST_SKIP() << "wine is not installed (scripts/setup.sh installs it)";
    if (!fs::exists(STANDIN_WINDOWS_BIN))
        GTEST_SKIP() << "the Windows stand-in was not built: mingw-w64 is not installed "
                        "(scripts/setup.sh installs it)";

    TempFolder folder("kelv wine e2e");
    // Resolves links once, so that the paths built from `root` and later compared as text have a
    // single spelling.
    const std::string root = fs::canonical(folder.path()).string();
    const std::string prefix = root + "/wine prefix";
    QuietWine(prefix);
    // Declared after `folder` and so destroyed before it: the wine server is stopped while the
    // prefix still has its folder.
    FreshPrefix made(wineboot, prefix);
    ASSERT_TRUE(made.made()) << "wineboot could not make a prefix:\n"
                             << ReadFile(prefix + ".boot.txt")
                             << ReadFile(prefix + ".boot.txt.err");

    // The configurator where a Windows installation has it, the program folder in drive_c.
    const std::string driveC = prefix + "/drive_c";
    fs::create_directories(driveC + "/1Cv77/BIN");
    fs::copy_file(STANDIN_WINDOWS_BIN, driveC + "/1Cv77/BIN/1cv7s.exe");
    const std::string dir = driveC + "/Kelvadrun/";
    for (const char* sub : {"TASK", "PRM", "ZIP"}) fs::create_directories(dir + sub);
    const std::string copies = root + "/copies/";  // outside the prefix: through z:
    fs::create_directories(copies);
    const std::string program = dir + "kelvadrun-wine-" + std::to_string(getpid());
    fs::copy_file(KELVADRUN_BIN, program);
    WriteFile(dir + "Kelvadrun.ini", "[1C]\r\n1C-exe=C:\\1Cv77\\BIN\\1cv7s.exe\r\nWine=" + wine +
                                         "\r\nWinePrefix=" + prefix +
                                         "\r\n[COOMON]\r\nExecTasksWithStart=1\r\n");
    // The log and the archive name the same folder in different letter case, and on disk it is
    // Kelvadrun/ZIP. The checks below expect each entry to keep its own spelling, with only the
    // file name replaced.
    WritePrm(dir + "PRM/base.prm", {"C:\\Kelvadrun\\ZIP\\old.log", "c:\\kelvadrun\\zip\\old.zip",
                                    OnZ(copies) + "old copy.zip", true, true});
    ProfileSpec spec;
    spec.comment = "База";
    spec.initString = "/DC:\\base /NAdmin /Psecret";
    // Differs in case from PRM/base.prm on disk; the configurator is expected to get the spelling
    // found on disk.
    spec.prmFile = "C:\\KELVADRUN\\PRM\\Base.prm";
    spec.prefix = "b1";
    spec.controlMode = "4";
    // Due at once: today, at midnight.
    const Moment now = Now();
    // Midnight has passed at whatever hour the test runs, so the task needs no waiting. The
    // weekday and the date in the expected file names come from the same reading of the clock.
    spec.times = {{DayOfWeekMonday(now), "00:00"}};
    const std::string profile = dir + "TASK/base.ini";
    WriteProfile(profile, spec);

    const std::string today = ShortDateText(now);
    const std::string unloadName = UnloadArchiveFileName("b1", today);
    const std::string copyName = CopyArchiveFileName("b1", today);
    const std::string reportName = ConfigLogFileName("b1", today);
    const std::string protocolFile = dir + ProgramLogFileName(today);
    const std::string record = root + "/args.txt";
    {
        Process run({program, "--headless", "--folder", dir},
                    {{"KELV_SCAN_INTERVAL_MS", "2500"}, {"FAKE1C_RECORD", OnZ(record)}},
                    root + "/stdout.txt");
        const auto protocol = [&] { return Cp1251ToUtf8(ReadFile(protocolFile)); };
        // Also stops waiting when the program has ended by itself, so an early failure does not
        // use up the whole limit.
        const bool ended = WaitFor(
            [&] { return !run.Running() || protocol().find("Окончание: ") != std::string::npos; },
            kLimit);
        // Does nothing when Running has already seen the end. Otherwise the program must close by
        // itself with exit code 0.
        run.Signal(SIGTERM);
        int status = -1;
        ASSERT_TRUE(run.Wait(kLimit, &status)) << "no orderly close on SIGTERM";
        // `ended` is true for a program that stopped early too, hence the second look for the
        // closing line in the protocol.
        ASSERT_TRUE(ended && protocol().find("Окончание: ") != std::string::npos)
            << "the run never ended; protocol:\n"
            << protocol() << "\nstandard output:\n"
            << ReadFile(root + "/stdout.txt") << ReadFile(root + "/stdout.txt.err");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // The stand-in's arguments, and what the platform's own reader found in the batch file.
    const std::string unloadWindows = "c:\\kelvadrun\\zip\\" + unloadName;
    const std::string copyWindows = OnZ(copies) + copyName;
    const std::string reportWindows = "C:\\Kelvadrun\\ZIP\\" + reportName;
    const std::vector<std::string> recorded = Lines(ReadFile(record));
    // The arguments arrive without the quotes that the protocol shows around the batch file's
    // path, and with the real password. The empty string at the end is the blank line that closes
    // a record.
    const std::vector<std::string> expected = {
        "CONFIG",
        "/DC:\\base",
        "/NAdmin",
        "/Psecret",
        "/@C:\\Kelvadrun\\PRM\\base.prm",
        "GENERAL.Output=" + reportWindows,
        "GENERAL.Quit=1",
        "GENERAL.CheckAndRepair=1",
        "GENERAL.UnloadData=1",
        "GENERAL.SaveData=1",
        "UnloadData.UnloadToFile=" + unloadWindows,
        "SaveData.SaveToFile=" + copyWindows,
        "",
    };
    EXPECT_EQ(recorded, expected);

    // The names written back in Windows form, each in the folder it had.
    const std::string prmText = ReadFile(dir + "PRM/base.prm");
    EXPECT_THAT(prmText, HasSubstr("UnloadToFile=\"" + unloadWindows + "\"\r\n"));
    EXPECT_THAT(prmText, HasSubstr("SaveToFile=\"" + copyWindows + "\"\r\n"));
    EXPECT_THAT(prmText, HasSubstr("Output=\"" + reportWindows + "\"\r\n"));
    // The files where the names say.
    EXPECT_EQ(fs::file_size(dir + "ZIP/" + unloadName), 4096u);
    // The name went through z:, yet the file must lie in the native folder outside the prefix.
    EXPECT_EQ(fs::file_size(copies + copyName), 4096u);
    EXPECT_THAT(ReadFile(dir + "ZIP/" + reportName), HasSubstr("Done."));
    EXPECT_THAT(ReadFile(profile), HasSubstr("DateLastExec=" + today + "\r\n"));

    const std::string log = Cp1251ToUtf8(ReadFile(protocolFile));
    // The password was handed to the configurator but may not appear anywhere in the protocol; the
    // command line below shows it as /P****.
    EXPECT_THAT(log, Not(HasSubstr("secret")));
    const std::vector<std::string> lines = Lines(log);
    EXPECT_THAT(lines, Contains("Строка инициализации 1С    : \"" + wine +
                                "\" \"C:\\1Cv77\\BIN\\1cv7s.exe\" CONFIG /DC:\\base /NAdmin "
                                "/P**** /@\"C:\\Kelvadrun\\PRM\\base.prm\""));
    // The wait watched the native files and ended on both.
    EXPECT_THAT(lines,
                Contains("Окончание ожидания. Размер файла=4096  -> " + dir + "ZIP/" + unloadName));
    EXPECT_THAT(lines, Contains("Окончание ожидания. Размер файла=4096  -> " + copies + copyName));
    // The task stays due by its time of 00:00 while the program goes on scanning; a second launch
    // on the same day would make this 2.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "======= <Запуск_процесса> ======="), 1);
}

}  // namespace
}  // namespace kelv::test
