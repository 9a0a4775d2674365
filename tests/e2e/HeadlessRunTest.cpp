// The built program, run headless in a folder whose path holds a blank, under a faked clock,
// with the stand-in configurator.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/Process.h"
#include "scheduler/RunHistory.h"
#include "scheduler/SchedulerFixtures.h"

namespace kelv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Sets the clock libfaketime reads from `path`: written under another name and renamed, so that
// the program never reads half a line.
void SetFakeClock(const std::string& path, const std::string& moment) {
    WriteFile(path + ".part", moment + "\n");
    std::filesystem::rename(path + ".part", path);
}

TEST(HeadlessRun, LaunchesTheStandInWaitsAndRecordsTheRun) {
    const std::string faketime = FaketimeLibrary();
    if (faketime.empty()) GTEST_SKIP() << "libfaketime is not installed (scripts/setup.sh)";
    TempFolder folder("kelv e2e");
    namespace fs = std::filesystem;
    for (const char* sub : {"TASK", "PRM", "ZIP"}) fs::create_directory(folder / sub);
    // A name of its own per test process: runs of the suite at the same time never meet each
    // other's single-instance lock.
    const std::string program = folder / ("kelvadrun-e2e-" + std::to_string(getpid()));
    fs::copy_file(KELVADRUN_BIN, program);
    WriteFile(folder / "Kelvadrun.ini", "[1C]\r\n1C-exe=\"" + std::string(STANDIN_BIN) +
                                            "\"\r\n[COOMON]\r\nExecTasksWithStart=1\r\n");
    const std::string prm = folder / "PRM/base 1.prm";
    WritePrm(prm, {folder / "ZIP/old.log", folder / "ZIP/old.zip", folder / "ZIP/oldcopy.zip"});
    ProfileSpec spec;
    spec.comment = "Основная база";
    spec.initString = "/DC:\\base /NAdmin /Psecret";
    spec.prmFile = prm;
    spec.prefix = "b1";
    spec.controlMode = "1";
    spec.times = {{1, "10:00"}};
    const std::string profile = folder / "TASK/base 1.ini";
    WriteProfile(profile, spec);

    const std::string protocolFile = folder / "~31_03_2003_log.txt";
    const std::string unload = folder / "ZIP/b1_1C_vygruzka_31_03_2003.zip";
    const std::string report = folder / "ZIP/b1_1C_LOG_31_03_2003.log";
    // The program's wall clock is read from a file and stands still until the test moves it,
    // so that no step depends on how fast the machine is; the steady clock of Qt's timers runs
    // as usual. The stand-in inherits the same clock.
    const std::string clockFile = folder / "clock.txt";
    SetFakeClock(clockFile, "2003-03-31 09:59:57");
    constexpr auto kLimit = std::chrono::seconds(120);
    {
        // A scan minute of 2.5 s: longer than Timer1's second, so that the waiting step comes
        // before the next scan.
        Process run({program, "--headless"},
                    {{"LD_PRELOAD", faketime},
                     {"FAKETIME_TIMESTAMP_FILE", clockFile},
                     {"FAKETIME_NO_CACHE", "1"},
                     {"DONT_FAKE_MONOTONIC", "1"},
                     {"TZ", "UTC"},
                     {"KELV_SCAN_INTERVAL_MS", "2500"},
                     {"FAKE1C_RECORD", folder / "args.txt"},
                     {"FAKE1C_GROW_MS", "1500"}},
                    folder / "stdout.txt");
        const auto output = [&] { return ReadFile(folder / "stdout.txt"); };
        // Each wait ends early when the program has ended.
        const char* const scanStart = "Запуск сканирования списка задач : 31.03.2003 09:59:57";
        WaitFor([&] { return !run.Running() || output().find(scanStart) != std::string::npos; },
                kLimit);
        const bool scanning = output().find(scanStart) != std::string::npos;
        // Nothing may have been started before the launch time (a scan that came before the
        // clock moved on would have launched with the stamp 09:59:57, checked below).
        const bool earlyLaunch = output().find("<Запуск_процесса>") != std::string::npos;
        SetFakeClock(clockFile, "2003-03-31 10:00:00");
        const auto runEnded = [&] {
            return Cp1251ToUtf8(ReadFile(protocolFile)).find("Окончание: ") != std::string::npos;
        };
        if (scanning) WaitFor([&] { return !run.Running() || runEnded(); }, kLimit);
        const bool ended = runEnded();
        // The wait ends with the unload archive; the stand-in writes its report after it.
        const bool reported = ended && WaitFor(
                                           [&] {
                                               const std::string text = ReadFile(report);
                                               return text.find("Done.") != std::string::npos ||
                                                      text.find("Failed.") != std::string::npos;
                                           },
                                           kLimit);
        // The stand-in's end reaches the protocol (saved with it) at the next tick.
        const bool exitLogged =
            reported && WaitFor(
                            [&] {
                                return Cp1251ToUtf8(ReadFile(protocolFile)).find("Завершение 1С") !=
                                       std::string::npos;
                            },
                            kLimit);
        run.Signal(SIGTERM);
        int status = -1;
        ASSERT_TRUE(run.Wait(kLimit, &status)) << "no orderly close on SIGTERM";
        ASSERT_TRUE(scanning) << "scanning never started; standard output:\n"
                              << output() << ReadFile(folder / "stdout.txt.err");
        EXPECT_FALSE(earlyLaunch) << output();
        ASSERT_TRUE(ended) << "the run never ended; standard output:\n"
                           << output() << ReadFile(folder / "stdout.txt.err");
        EXPECT_TRUE(reported) << "the stand-in never wrote its report";
        EXPECT_TRUE(exitLogged) << "the stand-in's end never reached the protocol";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // What the stand-in received: an argument vector, the blank inside the path kept.
    EXPECT_EQ(ReadFile(folder / "args.txt"),
              "CONFIG\n/DC:\\base\n/NAdmin\n/Psecret\n/@" + prm + "\n\n");
    // The rewritten batch file: dated names in the old folders, one pair of quotes each.
    const std::string prmText = ReadFile(prm);
    EXPECT_THAT(prmText, HasSubstr("UnloadToFile=\"" + unload + "\"\r\n"));
    EXPECT_THAT(prmText,
                HasSubstr("SaveToFile=\"" + folder / "ZIP/b1_1C_copy_31_03_2003.zip\"\r\n"));
    EXPECT_THAT(prmText, HasSubstr("Output=\"" + folder / "ZIP/b1_1C_LOG_31_03_2003.log\"\r\n"));
    EXPECT_THAT(ReadFile(profile), HasSubstr("DateLastExec=31.03.2003\r\n"));
    EXPECT_EQ(fs::file_size(unload), 4096u);
    EXPECT_THAT(ReadFile(report), HasSubstr("Done."));

    const std::string log = Cp1251ToUtf8(ReadFile(protocolFile));
    EXPECT_THAT(log, Not(HasSubstr("secret")));
    auto lines = SplitCrLf(log);
    auto at = std::find(lines.begin(), lines.end(), "======= <Запуск_процесса> =======");
    ASSERT_NE(at, lines.end()) << log;
    std::vector<std::string> run(at, lines.end());
    // The stand-in's end is watched: one line, at the tick that found it ended, which may come
    // before or after the end of the wait.
    const std::string exitLine = "Завершение 1С : код 0, длительность 00:00:00  {{base 1.ini}}";
    EXPECT_EQ(std::count(run.begin(), run.end(), exitLine), 1) << log;
    std::erase(run, exitLine);
    ASSERT_GE(run.size(), 20u) << log;
    EXPECT_EQ(run[1], "Начало: 31.03.2003 10:00:00");
    EXPECT_EQ(run[2], "<<<   Основная база -> Пн-10:00  {{base 1.ini}}   >>>");
    EXPECT_EQ(run[3], "Строка инициализации 1С    : \"" + std::string(STANDIN_BIN) +
                          "\" CONFIG /DC:\\base /NAdmin /P**** /@\"" + prm + "\"");
    EXPECT_EQ(run[4], "Настройка запуска в  файле : " + profile);
    EXPECT_EQ(run[6], "Файл-архив выгрузки        : " + unload);
    EXPECT_EQ(run[10], "    Файл НЕнулевой длины : " + unload);
    EXPECT_EQ(run[12], "Флаг запуска установлен на : 31.03.2003");
    EXPECT_EQ(run[13], "Сканирование списка задач приостановлено : 31.03.2003 10:00:00");
    EXPECT_EQ(run[14], "Окончание ожидания. Размер файла=4096  -> " + unload);
    EXPECT_EQ(run[15], "Сканирование списка задач продолжено : 31.03.2003 10:00:00");
    EXPECT_EQ(run[16], "Окончание: 31.03.2003 10:00:00");
    EXPECT_EQ(run[17], std::string(33, '='));
    EXPECT_EQ(run[run.size() - 2], "ВЫХОД ИЗ ПРОГРАММЫ  Kelvadrun  : 31.03.2003 10:00:00");
    EXPECT_EQ(run.back(), std::string(63, '*'));
    // One history line for the run, in the program folder.
    const auto history = ReadRunHistory(HistoryFilePath(folder.cp1251()));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].started, "2003-03-31 10:00:00");
    EXPECT_EQ(history[0].outcome, "ok");
    EXPECT_EQ(history[0].exitCode, 0);
    EXPECT_EQ(history[0].unloadBytes, 4096);
    EXPECT_EQ(history[0].profile, Utf8ToCp1251(profile));
    // Launched once only, though the scan went on after the run.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "======= <Запуск_процесса> ======="), 1);
}

}  // namespace
}  // namespace kelv::test
