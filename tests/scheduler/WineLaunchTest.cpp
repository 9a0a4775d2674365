// The launch of a task under wine: paths of a profile and batch file brought over from Windows,
// the configurator started through wine in the prefix, the archives watched as native files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "prm/PrmFile.h"
#include "scheduler/Launcher.h"
#include "scheduler/Protocol.h"
#include "scheduler/SchedulerFixtures.h"
#include "tasks/TaskProfile.h"
#include "testsupport/ManualClock.h"
#include "testsupport/ScriptedDialogs.h"

namespace kelv::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// Resolves symbolic links, so that the paths the tests put together as text match resolved ones
// even when the temporary folder lies behind a link. When realpath fails, for example on a path
// that does not exist, the path comes back unchanged.
std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// Works on a copy. With "Z:" in front the result is a full Windows path, because z: leads to the
// root: "/tmp/a/" becomes "Z:\tmp\a\".
std::string Backslashed(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// A prefix with c: (its drive_c) and z: (the root); the program folder in drive_c as it was
// copied from Windows, its batch file named in other letter case.
class WineLaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = RealPath(folder.path());
        // The blank in the name takes every path below it through the launch with a blank inside.
        prefix = root + "/wine prefix";
        program = prefix + "/drive_c/Kelvadrun/";
        for (const char* sub : {"TASK", "PRM", "ZIP", "COPY"})
            fs::create_directories(program + sub);
        fs::create_directories(prefix + "/drive_c/1Cv77/BIN");
        // The file has to exist but is not run: Launch() gives the launcher a starter that starts
        // nothing.
        WriteFile(prefix + "/drive_c/1Cv77/BIN/1cv7s.exe", "MZ");
        fs::create_directories(prefix + "/dosdevices");
        // A relative link is resolved from the folder that holds it, so "../drive_c" leads from
        // dosdevices to the drive_c beside it.
        fs::create_directory_symlink("../drive_c", prefix + "/dosdevices/c:");
        fs::create_directory_symlink("/", prefix + "/dosdevices/z:");
        profile = program + "TASK/buh.ini";
        prm = program + "PRM/buh.prm";
        // Becomes three arguments of the command line. /Psecret must reach the process as it is
        // but be masked in the protocol.
        spec.initString = "/DC:\\1C\\Base /NAdmin /Psecret";
        // On disk this is Kelvadrun/PRM/buh.prm. The file can be found only if letter case is
        // ignored, as Windows does.
        spec.prmFile = "C:\\KELVADRUN\\PRM\\Buh.prm";
        spec.prefix = "Buh";
        spec.controlMode = "4";
        spec.times = {{1, "10:00"}};
        WriteProfile(profile, spec);
        // Three ways to write a folder: C: in the case of the disk, c: in small letters, and Z:
        // from the root. The first test checks that each is kept when the file name is replaced.
        WritePrm(prm, {"C:\\Kelvadrun\\ZIP\\old.log", "c:\\kelvadrun\\zip\\old.zip",
                       "Z:" + Backslashed(program) + "COPY\\oldc.zip"});
    }

    LaunchResult Launch(const std::string& configurator = "C:\\1Cv77\\BIN\\1cv7s.exe") {
        // The starter records what it was asked to start and reports success. A failed outcome in
        // a test therefore comes from the launcher's own checks.
        return LaunchTask({configurator, profile, "Buh -> Пн-10:00", "/usr/bin/wine", prefix},
                          protocol, dialogs, [&](const ProcessSpec& process) {
                              started.push_back(process);
                              return StartOutcome{true, 0, 77};
                          });
    }
    // Reads the batch file as it is on disk now, so after Launch() it shows what the launch wrote
    // back.
    std::string Stored(const char* section, const char* key) {
        return prm::ReadFileNameValue(prm, section, key);
    }

    // Must stand before protocol: members are built in the order of their declaration, and
    // protocol takes its folder from this one.
    TempFolder folder{"wine launch"};
    std::string root, prefix, program, profile, prm;
    ProfileSpec spec;
    ManualClock clock{"31.03.2003 10:00:00"};
    Protocol protocol{folder.cp1251()};
    ScriptedDialogs dialogs;
    std::vector<ProcessSpec> started;
};

TEST_F(WineLaunchTest, StartsTheConfiguratorThroughWineWithWindowsPaths) {
    const LaunchResult result = Launch();
    ASSERT_EQ(result.outcome, LaunchOutcome::Started);
    ASSERT_EQ(started.size(), 1u);
    // The arguments are separate strings without quotes. The batch file is named in the case found
    // on disk, not as KELVADRUN and Buh.prm of the profile.
    EXPECT_THAT(started[0].arguments, ElementsAre("/usr/bin/wine", "C:\\1Cv77\\BIN\\1cv7s.exe",
                                                  "CONFIG", "/DC:\\1C\\Base", "/NAdmin", "/Psecret",
                                                  "/@C:\\Kelvadrun\\PRM\\buh.prm"));
    EXPECT_THAT(started[0].environment, ElementsAre(Pair("WINEPREFIX", prefix)));

    // Written back in Windows form, each in the folder that was there.
    EXPECT_EQ(Stored(prm::kUnloadData, prm::kUnloadToFile),
              "c:\\kelvadrun\\zip\\Buh_1C_vygruzka_31_03_2003.zip");
    EXPECT_EQ(Stored(prm::kSaveData, prm::kSaveToFile),
              "Z:" + Backslashed(program) + "COPY\\Buh_1C_copy_31_03_2003.zip");
    EXPECT_EQ(Stored(prm::kGeneral, prm::kOutput), "C:\\Kelvadrun\\ZIP\\Buh_1C_LOG_31_03_2003.log");
    // The wait watches the native files.
    EXPECT_EQ(result.paths.unload, program + "ZIP/Buh_1C_vygruzka_31_03_2003.zip");
    EXPECT_EQ(result.paths.copy, program + "COPY/Buh_1C_copy_31_03_2003.zip");
    EXPECT_EQ(result.paths.report, program + "ZIP/Buh_1C_LOG_31_03_2003.log");

    const auto lines = protocol.Lines();
    ASSERT_GE(lines.size(), 12u);
    // The protocol holds Windows-1251 bytes, so each line is converted before it is compared. The
    // password is shown as /P****, while the process above got /Psecret.
    EXPECT_EQ(Cp1251ToUtf8(lines[3]),
              "Строка инициализации 1С    : \"/usr/bin/wine\" \"C:\\1Cv77\\BIN\\1cv7s.exe\" "
              "CONFIG /DC:\\1C\\Base /NAdmin /P**** /@\"C:\\Kelvadrun\\PRM\\buh.prm\"");
    EXPECT_EQ(Cp1251ToUtf8(lines[5]), "PRM-файл                   : C:\\Kelvadrun\\PRM\\buh.prm");
    EXPECT_EQ(Cp1251ToUtf8(lines[6]),
              "Файл-архив выгрузки        : " + Stored(prm::kUnloadData, prm::kUnloadToFile));
    EXPECT_EQ(Cp1251ToUtf8(lines[10]), "    Оба файла НЕнулевой длины : <" + result.paths.unload +
                                           ">  И  <" + result.paths.copy + ">");
    EXPECT_EQ(profile::ReadDateLastExec(profile), "31.03.2003");
}

TEST_F(WineLaunchTest, NativePathsOfTheBatchFileAreGivenTheirWindowsForm) {
    // With "0" the names in the batch file stay as they are, so u.zip is not turned into a dated
    // name. SetUp has already written the profile, so it has to be written again.
    spec.insertDate = "0";
    WriteProfile(profile, spec);
    WritePrm(prm, {program + "ZIP/r.log", program + "ZIP/u.zip", "C:\\Kelvadrun\\COPY\\c.zip"});
    const LaunchResult result = Launch();
    ASSERT_EQ(result.outcome, LaunchOutcome::Started);
    // Both c: and z: lead to this file, as z: is the root. The form on C: is the one expected, not
    // the longer one on Z:.
    EXPECT_EQ(Stored(prm::kUnloadData, prm::kUnloadToFile), "C:\\Kelvadrun\\ZIP\\u.zip");
    EXPECT_EQ(Stored(prm::kGeneral, prm::kOutput), "C:\\Kelvadrun\\ZIP\\r.log");
    EXPECT_EQ(Stored(prm::kSaveData, prm::kSaveToFile), "C:\\Kelvadrun\\COPY\\c.zip");
    EXPECT_EQ(result.paths.unload, program + "ZIP/u.zip");
    EXPECT_EQ(result.paths.copy, program + "COPY/c.zip");
}

// The plain name and "-1" are both taken, so the launch goes on to "-2". The folder is written in
// small letters in the batch file, so the search for taken names must look into the native folder.
TEST_F(WineLaunchTest, AnExistingArchiveIsNumberedInTheFormOfTheBatchFile) {
    WriteFile(program + "ZIP/Buh_1C_vygruzka_31_03_2003.zip", "zip");
    WriteFile(program + "ZIP/Buh_1C_vygruzka_31_03_2003-1.zip", "zip");
    const LaunchResult result = Launch();
    ASSERT_EQ(result.outcome, LaunchOutcome::Started);
    EXPECT_EQ(Stored(prm::kUnloadData, prm::kUnloadToFile),
              "c:\\kelvadrun\\zip\\Buh_1C_vygruzka_31_03_2003-2.zip");
    EXPECT_EQ(result.paths.unload, program + "ZIP/Buh_1C_vygruzka_31_03_2003-2.zip");
}

// An empty field of a case means the working value from SetUp, so each case breaks exactly one
// path. unresolved is the path the launcher must report, in the form in which it was given.
TEST_F(WineLaunchTest, APathWithoutANativeFileStartsNothing) {
    struct Case {
        const char* name;
        std::string prmFile;
        std::string unloadToFile;
        std::string configurator;
        std::string unresolved;
    };
    const Case cases[] = {
        {"batch file on a letter with no link", "Q:\\PRM\\buh.prm", "", "", "Q:\\PRM\\buh.prm"},
        {"batch file in a missing folder", "C:\\Kelvadrun\\NoSuch\\buh.prm", "", "",
         "C:\\Kelvadrun\\NoSuch\\buh.prm"},
        {"archive in a missing folder", "", "C:\\Kelvadrun\\Gone\\old.zip", "",
         "C:\\Kelvadrun\\Gone\\Buh_1C_vygruzka_31_03_2003.zip"},
        {"configurator in a missing folder", "", "", "C:\\1Cv77\\NoBIN\\1cv7s.exe",
         "C:\\1Cv77\\NoBIN\\1cv7s.exe"},
    };
    // Both files are written anew for each case, so no case sees the values of the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileSpec s = spec;
        if (!c.prmFile.empty()) s.prmFile = c.prmFile;
        WriteProfile(profile, s);
        WritePrm(prm, {"C:\\Kelvadrun\\ZIP\\old.log",
                       c.unloadToFile.empty() ? "C:\\Kelvadrun\\ZIP\\old.zip" : c.unloadToFile,
                       "C:\\Kelvadrun\\COPY\\oldc.zip"});
        const LaunchResult result = c.configurator.empty() ? Launch() : Launch(c.configurator);
        EXPECT_EQ(result.outcome, LaunchOutcome::PathNotFound);
        // For the archive the reported path already has the dated name in place of old.zip: the
        // name is made before the folder is looked up.
        EXPECT_EQ(result.unresolvedPath, c.unresolved);
    }
    // Checked once for all the cases: a path that cannot be resolved ends the launch before a
    // process is started, a protocol line written or the date stored. The task thus stays due.
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(protocol.Lines().empty());
    EXPECT_EQ(profile::ReadDateLastExec(profile), "");
}

TEST_F(WineLaunchTest, ANativePathThatNoDriveHoldsStartsNothing) {
    // Removes the link itself, not the root it leads to. Only c: is left, and it does not reach
    // the folder "outside" beside the prefix.
    fs::remove(prefix + "/dosdevices/z:");
    const std::string outside = root + "/outside/";
    fs::create_directories(outside);
    // The first two paths lie on C: and can be resolved, so the copy is the one that fails. The
    // folder exists; what it lacks is a drive letter to name it by.
    WritePrm(prm,
             {"C:\\Kelvadrun\\ZIP\\old.log", "C:\\Kelvadrun\\ZIP\\old.zip", outside + "oldc.zip"});
    const LaunchResult result = Launch();
    EXPECT_EQ(result.outcome, LaunchOutcome::PathNotFound);
    EXPECT_EQ(result.unresolvedPath, outside + "Buh_1C_copy_31_03_2003.zip");
    EXPECT_TRUE(started.empty());
}

// The folder exists and the file does not, which counts as a failed start and not as PathNotFound.
// The starter would have reported success, so ENOENT comes from a check made before it is called.
TEST_F(WineLaunchTest, AMissingConfiguratorIsAFailedStart) {
    const LaunchResult result = Launch("C:\\1Cv77\\BIN\\1cv7.exe");
    EXPECT_EQ(result.outcome, LaunchOutcome::StartFailed);
    EXPECT_EQ(result.errorCode, ENOENT);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(Cp1251ToUtf8(protocol.Lines().back()),
              "Error !  Неудачный запуск 1С по системным причинам");
}

TEST_F(WineLaunchTest, NoPrefixMeansNoWineprefixInTheEnvironment) {
    // Arguments are taken from the command line, not from the configurator's path: "x" stands
    // where the program is named. The wine program goes in front of them.
    const ProcessSpec process =
        LaunchProcessSpec({"C:\\1C\\1cv7s.exe", profile, "", "/usr/bin/wine", ""}, "\"x\" CONFIG");
    EXPECT_THAT(process.arguments, ElementsAre("/usr/bin/wine", "x", "CONFIG"));
    EXPECT_TRUE(process.environment.empty());
    // An empty wine path means a native start. The prefix is then ignored although one is given.
    const ProcessSpec native =
        LaunchProcessSpec({"/opt/1cv7s", profile, "", "", prefix}, "\"x\" /D");
    EXPECT_THAT(native.arguments, ElementsAre("x", "/D"));
    EXPECT_TRUE(native.environment.empty());
}

}  // namespace
}  // namespace kelv::test
