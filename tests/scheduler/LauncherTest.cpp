/*
 * Checks how a 1C run is prepared and started: fresh output names written to the batch file,
 * numbering that avoids existing files, the quoted command line, the protocol block and the whole
 * launch. The first tests call these steps separately on files in a temporary folder. The fixture
 * then runs LaunchTask with a scripted starter, so no process is created and the arguments that
 * would have been used can be compared. State passes between steps through the files, so the tests
 * reread the profile, the batch file and the saved protocol as well as the returned result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "prm/PrmFile.h"
#include "scheduler/Launcher.h"
#include "scheduler/Protocol.h"
#include "scheduler/SchedulerFixtures.h"
#include "support/Files.h"
#include "support/Ini.h"
#include "tasks/TaskProfile.h"
#include "testsupport/ManualClock.h"
#include "testsupport/ScriptedDialogs.h"

namespace kelv::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// The lines of a block or of the protocol, in UTF-8.
template <typename Lines>
std::vector<std::string> Utf8(const Lines& lines) {
    std::vector<std::string> out;
    // Block and protocol lines hold CP1251 text, while the expected strings here are UTF-8
    // literals, so Cyrillic would not compare equal without this conversion.
    for (const auto& l : lines) out.push_back(Cp1251ToUtf8(l));
    return out;
}

// The stored line of a key, as the file holds it.
std::string RawValue(const std::string& file, const char*, const char* key) {
    // The section argument is ignored: the first line in the whole file that starts with the key
    // wins. A key on the very first line is not found, because the match needs a preceding line
    // feed.
    const std::string text = ReadFile(file);
    const std::string head = std::string("\n") + key + "=";
    const size_t at = text.find(head);
    if (at == std::string::npos) return "<none>";
    const size_t start = at + head.size();
    // The value ends before the carriage return. If there is none, the count becomes huge and
    // substr returns the rest of the text.
    return text.substr(start, text.find('\r', start) - start);
}

// Only the folder of each old path survives; the file name is rebuilt from prefix, kind and date,
// with the dots of 31.03.2003 turned into underscores.
TEST(RenewOutputPaths, GivesDatedNamesInTheOldFolders) {
    TempFolder folder;
    const std::string prm = folder / "a.prm";
    // The list order is report, unload, copy, which differs from the unload, copy, report order
    // used to initialise OutputPaths further down.
    WritePrm(prm, {folder / "LOG/old.log", folder / "ZIP/old.zip", folder / "COPY/old.zip"});
    OutputPaths paths = RenewOutputPaths(prm, true, "Buh", "31.03.2003");
    EXPECT_EQ(paths.unload, folder / "ZIP/Buh_1C_vygruzka_31_03_2003.zip");
    EXPECT_EQ(paths.copy, folder / "COPY/Buh_1C_copy_31_03_2003.zip");
    EXPECT_EQ(paths.report, folder / "LOG/Buh_1C_LOG_31_03_2003.log");
    // Quotes belong to the stored value, so the raw line is compared here; prm::ReadFileNameValue
    // gives the name without them.
    EXPECT_EQ(RawValue(prm, "UnloadData", "UnloadToFile"), "\"" + paths.unload + "\"");
    EXPECT_EQ(RawValue(prm, "SaveData", "SaveToFile"), "\"" + paths.copy + "\"");
    EXPECT_EQ(RawValue(prm, "GENERAL", "Output"), "\"" + paths.report + "\"");
    EXPECT_EQ(RawValue(prm, "GENERAL", "CheckAndRepair"), "1");  // other keys untouched
}

// Outer blanks are dropped, while the inner blanks and the dot become underscores: " my base v.2 "
// gives my_base_v_2.
TEST(RenewOutputPaths, CleansThePrefixAndKeepsNoFolderWhenThereWasNone) {
    TempFolder folder;
    const std::string prm = folder / "a.prm";
    WritePrm(prm, {"", "", "x.zip"});
    OutputPaths paths = RenewOutputPaths(prm, true, SafeFileName(" my base v.2 "), "31.03.2003");
    EXPECT_EQ(paths.unload, "my_base_v_2_1C_vygruzka_31_03_2003.zip");
    EXPECT_EQ(paths.copy, "my_base_v_2_1C_copy_31_03_2003.zip");
    // An empty prefix becomes a single underscore, and the separator before 1C adds the second
    // one. This call works on the names the first call stored, which still have no folder.
    paths = RenewOutputPaths(prm, true, SafeFileName(""), "31.03.2003");
    EXPECT_EQ(paths.report, "__1C_LOG_31_03_2003.log");
}

// A backslash counts as a folder separator, and a bare drive such as d: is kept as it stands, with
// no slash added after it.
TEST(RenewOutputPaths, KeepsTheFolderOfWindowsPaths) {
    TempFolder folder;
    const std::string prm = folder / "a.prm";
    WritePrm(prm, {"C:\\1C\\LOG\\old.log", "C:\\1C\\ZIP\\old.zip", "d:old.zip"});
    OutputPaths paths = RenewOutputPaths(prm, true, "Buh", "31.03.2003");
    EXPECT_EQ(paths.unload, "C:\\1C\\ZIP\\Buh_1C_vygruzka_31_03_2003.zip");
    EXPECT_EQ(paths.copy, "d:Buh_1C_copy_31_03_2003.zip");
    EXPECT_EQ(paths.report, "C:\\1C\\LOG\\Buh_1C_LOG_31_03_2003.log");
    EXPECT_EQ(RawValue(prm, "UnloadData", "UnloadToFile"), "\"" + paths.unload + "\"");
    EXPECT_EQ(RawValue(prm, "GENERAL", "Output"), "\"" + paths.report + "\"");
}

// With dates off the stored names are returned as they are and the prefix and date have no effect.
// The batch file must stay identical byte for byte.
TEST(RenewOutputPaths, LeavesTheNamesWhenDatesAreOff) {
    TempFolder folder;
    const std::string prm = folder / "a.prm";
    WritePrm(prm, {folder / "r.log", folder / "u.zip", folder / "c.zip"});
    const std::string before = ReadFile(prm);
    OutputPaths paths = RenewOutputPaths(prm, false, "Buh", "31.03.2003");
    EXPECT_EQ(paths.unload, folder / "u.zip");
    EXPECT_EQ(paths.copy, folder / "c.zip");
    EXPECT_EQ(paths.report, folder / "r.log");
    EXPECT_EQ(ReadFile(prm), before);
}

TEST(AvoidExistingOutputFiles, NumbersAnExistingFileAndWritesTheNameBack) {
    TempFolder folder;
    const std::string prm = folder / "a.prm";
    WritePrm(prm, {folder / "r.log", folder / "u.zip", folder / "c.zip"});
    // u.zip is taken once, so it becomes u-1.zip. r.log and r-1.log are both taken, so the report
    // moves on to r-2.log. c.zip is free and keeps its name.
    WriteFile(folder / "u.zip", "old");
    WriteFile(folder / "r.log", "old");
    WriteFile(folder / "r-1.log", "older");
    OutputPaths paths = RenewOutputPaths(prm, false, "_", "31.03.2003");
    // Both the structure and the batch file have to change together, otherwise 1C would write to
    // one name while the caller looks for another.
    AvoidExistingOutputFiles(prm, paths);
    EXPECT_EQ(paths.unload, folder / "u-1.zip");
    EXPECT_EQ(paths.copy, folder / "c.zip");
    EXPECT_EQ(paths.report, folder / "r-2.log");
    EXPECT_EQ(prm::ReadFileNameValue(prm, prm::kUnloadData, prm::kUnloadToFile),
              folder / "u-1.zip");
    EXPECT_EQ(RawValue(prm, "SaveData", "SaveToFile"), "\"" + folder / "c.zip" + "\"");
    EXPECT_EQ(prm::ReadFileNameValue(prm, prm::kGeneral, prm::kOutput), folder / "r-2.log");
    EXPECT_EQ(ReadFile(folder / "u.zip"), "old");
}

TEST(BuildLaunchCommandLine, QuotesThePathsAndNeverCutsTheLine) {
    EXPECT_EQ(BuildLaunchCommandLine("/opt/1c/1cv7s", "/D /N /P", "/x/a.prm"),
              "\"/opt/1c/1cv7s\" CONFIG /D /N /P /@\"/x/a.prm\"");
    const std::string longPath = "/x/" + std::string(400, 'p') + ".prm";
    // Empty options leave two blanks after CONFIG. The path of 407 characters must come through
    // whole.
    EXPECT_EQ(BuildLaunchCommandLine("/c", "", longPath), "\"/c\" CONFIG  /@\"" + longPath + "\"");
}

TEST(LaunchBlockLines, NamesEverythingAndTheModeLine) {
    // Mode 3 is checked here against the full block; the table below covers the other modes by
    // position.
    OutputPaths paths{"/z/u.zip", "/z/c.zip", "/z/r.log"};
    const auto lines =
        Utf8(LaunchBlockLines(MomentOf("31.03.2003 10:00:05"), Ru("Задача"),
                              "\"/c\" CONFIG /P**** /@\"/p.prm\"", "/t/a.ini", "/p.prm", paths, 3));
    EXPECT_THAT(
        lines,
        ElementsAre(
            "======= <Запуск_процесса> =======", "Начало: 31.03.2003 10:00:05",
            "<<<   Задача   >>>", "Строка инициализации 1С    : \"/c\" CONFIG /P**** /@\"/p.prm\"",
            "Настройка запуска в  файле : /t/a.ini", "PRM-файл                   : /p.prm",
            "Файл-архив выгрузки        : /z/u.zip", "Файл-архив копии           : /z/c.zip",
            "Файл-протокол 1С           : /z/r.log", "Режим контроля [3] :",
            "    Один из файлов НЕнулевой длины : </z/u.zip>  ИЛИ  </z/c.zip>",
            std::string(34, '.')));

    struct Case {
        int mode;
        const char* modeLine;  // nullptr: none
    };
    // Modes -1 and 0 both mean no control, and 5 stands for a value outside the known ones, which
    // gets the heading but no description.
    const Case cases[] = {
        {-1, "    Без контроля"},
        {0, "    Без контроля"},
        {1, "    Файл НЕнулевой длины : /z/u.zip"},
        {2, "    Файл НЕнулевой длины : /z/c.zip"},
        {4, "    Оба файла НЕнулевой длины : </z/u.zip>  И  </z/c.zip>"},
        {5, nullptr},
    };
    for (const auto& c : cases) {
        const auto block =
            Utf8(LaunchBlockLines(MomentOf("31.03.2003"), "", "", "", "", paths, c.mode));
        // Index 9 is the mode heading, after the title, start time, task, command line, two
        // settings files and three outputs. The description, if there is one, follows at index 10
        // and the dotted line closes the block.
        EXPECT_EQ(block[9], "Режим контроля [" + std::to_string(c.mode) + "] :");
        if (c.modeLine) {
            // The size is asserted first because index 10 is the description only in a block of 12
            // lines; without it the block has 11 and that place holds the dots.
            ASSERT_EQ(block.size(), 12u) << c.mode;
            EXPECT_EQ(block[10], c.modeLine);
        } else {
            EXPECT_EQ(block.size(), 11u) << c.mode;
        }
        EXPECT_EQ(block.back(), std::string(34, '.'));
    }
}

// Gives each test a fresh profile and batch file that point at each other, plus a launch whose
// start result the test chooses. Tests that need another setup overwrite the profile before
// calling Launch.
class LaunchTaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ProfileSpec spec;
        spec.comment = "Склад";
        // Holds a password on purpose, so tests can check that the process receives it while the
        // protocol shows only /P****.
        spec.initString = "/DC:\\base /NAdmin /Psecret";
        spec.prmFile = prm;
        spec.prefix = "Sk";
        spec.controlMode = "1";
        spec.times = {{1, "10:00"}};
        WriteProfile(profile, spec);
        // All three outputs share this folder, and a later test puts a finished archive into it.
        std::filesystem::create_directory(folder / "ZIP");
        WritePrm(prm, {folder / "ZIP/old.log", folder / "ZIP/old.zip", folder / "ZIP/oldc.zip"});
    }

    // Runs LaunchTask with a starter that records the arguments and reports either success with
    // process id 4242 or failure with error code 2. A launch that stops before the start leaves
    // the record unchanged.
    LaunchResult Launch(const std::string& configurator, bool startSucceeds) {
        return LaunchTask(
            {configurator, profile, Ru("Склад -> Пн-10:00  {{a.ini}}"), "", ""}, protocol, dialogs,
            [&](const ProcessSpec& spec) {
                started.push_back(spec.arguments);
                return StartOutcome{startSucceeds, startSucceeds ? 0 : 2, startSucceeds ? 4242 : 0};
            });
    }

    // Must stay the first member: the profile path, batch path and protocol are initialised from
    // it in declaration order, and it is destroyed after them.
    TempFolder folder;
    // Not passed to the launch, yet its date is the one expected in the output names, the protocol
    // and the profile.
    ManualClock clock{"31.03.2003 10:00:00"};
    std::string profile = folder / "a.ini";
    std::string prm = folder / "a.prm";
    Protocol protocol{folder.cp1251()};
    ScriptedDialogs dialogs;
    std::vector<std::vector<std::string>> started;
};

TEST_F(LaunchTaskTest, StartsTheConfiguratorAndRecordsTheStart) {
    LaunchResult result = Launch("/opt/1c/1cv7s", true);
    EXPECT_EQ(result.outcome, LaunchOutcome::Started);
    EXPECT_EQ(result.controlMode, 1);
    EXPECT_EQ(result.processId, 4242);
    EXPECT_EQ(result.paths.unload, folder / "ZIP/Sk_1C_vygruzka_31_03_2003.zip");
    ASSERT_EQ(started.size(), 1u);
    // The arguments are separate items, so the batch file path has no quotes here, unlike in the
    // logged command line.
    EXPECT_THAT(started[0], ElementsAre("/opt/1c/1cv7s", "CONFIG", "/DC:\\base", "/NAdmin",
                                        "/Psecret", "/@" + prm));
    const auto lines = Utf8(protocol.Lines());
    // Twelve block lines plus the line about the start flag, which is added after a successful
    // start.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[3],
              "Строка инициализации 1С    : \"/opt/1c/1cv7s\" CONFIG /DC:\\base /NAdmin "
              "/P**** /@\"" +
                  prm + "\"");
    EXPECT_EQ(lines[10], "    Файл НЕнулевой длины : " + result.paths.unload);
    EXPECT_EQ(lines[12], "Флаг запуска установлен на : 31.03.2003");
    EXPECT_EQ(profile::ReadDateLastExec(profile), "31.03.2003");
    EXPECT_THAT(dialogs.beeps, ElementsAre(BeepKind::Ok));
    // The block was saved before the start; the flag line waits for the next save.
    const std::string saved = Cp1251ToUtf8(ReadFile(folder / "~31_03_2003_log.txt"));
    EXPECT_NE(saved.find("Режим контроля [1] :"), std::string::npos);
    EXPECT_EQ(saved.find("Флаг запуска"), std::string::npos);
    EXPECT_EQ(saved.find("secret"), std::string::npos);
}

TEST_F(LaunchTaskTest, APasswordWithABlankNeverReachesTheProtocol) {
    // The quotes make /Psec ret one argument. Masking has to work on whole arguments: cutting at
    // the blank would leave the second half of the password in the log.
    IniWriteStr(profile, "COMMON", "INI-string", "/NAdmin \"/Psec ret\" /D");
    Launch("/opt/1c/1cv7s", true);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_THAT(started[0], Contains("/Psec ret"));
    const auto lines = Utf8(protocol.Lines());
    EXPECT_EQ(lines[3],
              "Строка инициализации 1С    : \"/opt/1c/1cv7s\" CONFIG /NAdmin /P**** /D /@\"" + prm +
                  "\"");
    EXPECT_EQ(Cp1251ToUtf8(ReadFile(folder / "~31_03_2003_log.txt")).find("sec"),
              std::string::npos);
}

// The error code comes through from the starter, and the last start date stays empty, so a failed
// start is not recorded as done.
TEST_F(LaunchTaskTest, AStartThatFailsLeavesTheDateAndLogsTheError) {
    LaunchResult result = Launch("/opt/1c/1cv7s", false);
    EXPECT_EQ(result.outcome, LaunchOutcome::StartFailed);
    EXPECT_EQ(result.errorCode, 2);
    EXPECT_EQ(profile::ReadDateLastExec(profile), "");
    EXPECT_EQ(Cp1251ToUtf8(protocol.Lines().back()),
              "Error !  Неудачный запуск 1С по системным причинам");
}

TEST_F(LaunchTaskTest, NoConfiguratorOrNoBatchFileStartsNothingAndLogsNothing) {
    EXPECT_EQ(Launch("", true).outcome, LaunchOutcome::NotConfigured);
    ProfileSpec spec;
    spec.times = {{1, "10:00"}};
    // Replaces the profile from SetUp, so this time the configurator is given and only the batch
    // file is absent. The checks below cover both attempts, as they share the record and the
    // protocol.
    WriteProfile(profile, spec);  // PRM-file=""
    EXPECT_EQ(Launch("/opt/1c/1cv7s", true).outcome, LaunchOutcome::NotConfigured);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(protocol.Lines().empty());
    EXPECT_EQ(profile::ReadDateLastExec(profile), "");
}

TEST_F(LaunchTaskTest, ASecondLaunchTheSameDayNumbersTheExistingOutputs) {
    ASSERT_EQ(Launch("/c", true).outcome, LaunchOutcome::Started);
    // The scripted starter creates no files, so the archive of the first run is made by hand. The
    // copy is left out, which is why only the unload name gets a number.
    WriteFile(folder / "ZIP/Sk_1C_vygruzka_31_03_2003.zip", "zip");
    // Puts the profile back to having no start date, as before the first launch.
    profile::WriteDateLastExec(profile, "");
    LaunchResult second = Launch("/c", true);
    EXPECT_EQ(second.paths.unload, folder / "ZIP/Sk_1C_vygruzka_31_03_2003-1.zip");
    EXPECT_EQ(second.paths.copy, folder / "ZIP/Sk_1C_copy_31_03_2003.zip");
    EXPECT_EQ(prm::ReadFileNameValue(prm, prm::kUnloadData, prm::kUnloadToFile),
              second.paths.unload);
}

}  // namespace
}  // namespace kelv::test

namespace kelv::test {
namespace {

// Damages one of the two files at a time and expects the launch to name that file and stop before
// any effect.
TEST(LaunchTaskDamaged, AFileOverTheBoundStartsNothingAndWritesNothing) {
    struct Case {
        const char* name;
        bool bigProfile;
    };
    for (const Case c : {Case{"profile", true}, Case{"batch file", false}}) {
        TempFolder folder;
        ManualClock clock{"31.03.2003 10:00:00"};
        Protocol protocol{folder.cp1251()};
        ScriptedDialogs dialogs;
        const std::string profile = folder / "a.ini";
        const std::string prm = folder / "a.prm";
        ProfileSpec spec;
        spec.prmFile = prm;
        spec.times = {{1, "10:00"}};
        WriteProfile(profile, spec);
        WritePrm(prm, {folder / "old.log", folder / "old.zip", folder / "oldc.zip"});
        const std::string big = c.bigProfile ? profile : prm;
        // Appending as many characters as the limit to a file that already has content puts it
        // over the bound, whatever the limit is.
        const std::string bytes = ReadFile(big) + std::string(kIniFileLimit, ';');
        WriteFile(big, bytes);
        int starts = 0;
        const LaunchResult result = LaunchTask({"/opt/1c/1cv7s", profile, "line", "", ""}, protocol,
                                               dialogs, [&](const ProcessSpec&) {
                                                   // Would report success, so a start made by mistake
                                                   // would show up in the counter and in the outcome.
                                                   return ++starts, StartOutcome{true, 0, 1};
                                               });
        EXPECT_EQ(result.outcome, LaunchOutcome::Damaged) << c.name;
        EXPECT_EQ(result.damagedFile, big) << c.name;
        EXPECT_EQ(starts, 0) << c.name;
        EXPECT_TRUE(protocol.Lines().empty()) << c.name;
        EXPECT_EQ(ReadFile(big), bytes) << c.name;
        // When the batch file is the big one, the byte comparison says nothing about the profile,
        // so this checks that no date was written there.
        EXPECT_EQ(profile::ReadDateLastExec(profile), "") << c.name;
    }
}

}  // namespace
}  // namespace kelv::test
