// The built program killed with SIGKILL at random moments while it launches tasks and saves its
// files, many times over: afterwards no profile, batch file, settings or protocol file may be
// truncated or mixed.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <regex>

#include "e2e/Process.h"
#include "scheduler/SchedulerFixtures.h"
#include "support/Ini.h"

namespace kelv::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> SplitCrLf(const std::string& text, bool& complete) {
    std::vector<std::string> lines;
    size_t start = 0;
    complete = true;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            complete = false;
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

constexpr int kTasks = 12;

struct Fixture {
    TempFolder folder{"kelv kill"};
    std::vector<std::string> profiles, prms, originalPrms;
    // A name of its own per test process: runs of the suite at the same time never meet each
    // other's single-instance lock.
    std::string program = folder / ("kelvadrun-kill-" + std::to_string(getpid()));

    Fixture() {
        for (const char* sub : {"TASK", "PRM", "ZIP"}) fs::create_directory(folder / sub);
        fs::copy_file(KELVADRUN_BIN, program);
        WriteFile(folder / "Kelvadrun.ini", "[1C]\r\n1C-exe=\"" + std::string(STANDIN_BIN) +
                                                "\"\r\n[COOMON]\r\nExecTasksWithStart=1\r\n");
        for (int i = 0; i < kTasks; ++i) {
            const std::string name = "task" + std::to_string(i);
            ProfileSpec spec;
            spec.comment = "Задача " + std::to_string(i);
            spec.prmFile = folder / ("PRM/" + name + ".prm");
            spec.prefix = name;
            spec.controlMode = i % 4 == 0 ? "1" : "0";
            spec.insertDate = i % 3 == 0 ? "0" : "1";
            for (int day = 1; day <= 7; ++day) spec.times[day] = "00:00";
            WriteProfile(folder / ("TASK/" + name + ".ini"), spec);
            WritePrm(spec.prmFile,
                     {folder / ("ZIP/" + name + ".log"), folder / ("ZIP/" + name + ".zip"),
                      folder / ("ZIP/" + name + "c.zip")});
            profiles.push_back(folder / ("TASK/" + name + ".ini"));
            prms.push_back(spec.prmFile);
            originalPrms.push_back(ReadFile(spec.prmFile));
        }
    }
};

// A profile holds exactly what was written, but for an empty or dated DateLastExec.
void CheckProfile(const std::string& path, int round) {
    const std::string text = ReadFile(path);
    const size_t at = text.rfind("DateLastExec=");
    ASSERT_NE(at, std::string::npos) << path << " round " << round << ":\n" << text;
    static const std::regex tail("DateLastExec=(\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d)?\r\n");
    EXPECT_TRUE(std::regex_match(text.substr(at), tail)) << path << " round " << round;
    EXPECT_EQ(text.substr(0, 9), "[COMMON]\r") << path << " round " << round;
    std::string value;
    EXPECT_TRUE(IniLookup(text, "TIME-EXEC", "Time7", value) && value == "00:00") << path;
}

// A batch file keeps its lines; only the three output paths change, each in one pair of quotes.
void CheckPrm(const std::string& path, const std::string& original, const std::string& zipFolder,
              int round) {
    bool complete = false, originalComplete = false;
    const auto lines = SplitCrLf(ReadFile(path), complete);
    const auto expected = SplitCrLf(original, originalComplete);
    ASSERT_TRUE(complete) << path << " round " << round;
    ASSERT_EQ(lines.size(), expected.size()) << path << " round " << round;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string key = expected[i].substr(0, expected[i].find('=') + 1);
        if (key == "Output=" || key == "UnloadToFile=" || key == "SaveToFile=") {
            ASSERT_EQ(lines[i].rfind(key + "\"" + zipFolder, 0), 0u) << path << ": " << lines[i];
            EXPECT_EQ(lines[i].back(), '"') << path << ": " << lines[i];
            EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '"'), 2) << lines[i];
        } else {
            EXPECT_EQ(lines[i], expected[i]) << path << " round " << round;
        }
    }
}

// Every line complete; every launch block saved whole.
int CheckProtocol(const std::string& path, int round) {
    bool complete = false;
    const auto lines = SplitCrLf(Cp1251ToUtf8(ReadFile(path)), complete);
    EXPECT_TRUE(complete) << path << " round " << round;
    int blocks = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "======= <Запуск_процесса> =======") continue;
        ++blocks;
        EXPECT_GE(lines.size(), i + 12) << path << " round " << round;
        if (lines.size() < i + 12) break;
        EXPECT_EQ(lines[i + 4].rfind("Настройка запуска в  файле : ", 0), 0u) << path;
        EXPECT_TRUE(lines[i + 11] == std::string(34, '.') || lines[i + 10] == std::string(34, '.'))
            << path << " line " << i;
    }
    return blocks;
}

TEST(KilledProgram, LeavesNoFileTruncatedOrMixed) {
    Fixture f;
    std::mt19937 random(12345);
    // Thirty rounds where the machine allows; however slow it is, at least ten rounds and ten
    // launches.
    const auto softDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto hardDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    int rounds = 0, blocks = 0;
    for (; rounds < 30; ++rounds) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= hardDeadline || (now >= softDeadline && rounds >= 10 && blocks >= 10)) break;
        for (const auto& profile : f.profiles) IniWriteStr(profile, "ACTION", "DateLastExec", "");
        {
            const std::string output = f.folder / "stdout.txt";
            fs::remove(output);
            Process run({f.program, "--headless"},
                        {{"KELV_SCAN_INTERVAL_MS", "100"}, {"FAKE1C_ARCHIVE_BYTES", "100000"}},
                        output);
            // Even rounds count from the start, so that kills also meet the start-up; odd
            // rounds from the start of scanning, so that launches are met however slowly the
            // program comes up.
            if (rounds % 2 == 1)
                WaitFor(
                    [&] {
                        return ReadFile(output).find("Запуск сканирования списка задач") !=
                               std::string::npos;
                    },
                    std::chrono::seconds(120));
            std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 1350));
            run.Signal(SIGKILL);
            ASSERT_TRUE(run.Wait(std::chrono::seconds(120)));
        }
        for (const auto& profile : f.profiles) CheckProfile(profile, rounds);
        for (int i = 0; i < kTasks; ++i)
            CheckPrm(f.prms[i], f.originalPrms[i], f.folder / "ZIP/", rounds);
        bool complete = false;
        const auto settings = SplitCrLf(ReadFile(f.folder / "Kelvadrun.ini"), complete);
        EXPECT_TRUE(complete) << "round " << rounds;
        std::string exe;
        EXPECT_TRUE(IniLookup(ReadFile(f.folder / "Kelvadrun.ini"), "1C", "1C-exe", exe) &&
                    exe == STANDIN_BIN)
            << "round " << rounds;
        int roundBlocks = 0;
        for (const auto& entry : fs::directory_iterator(f.folder.path())) {
            const std::string name = entry.path().filename().string();
            if (name.size() > 8 && name[0] == '~' && name.substr(name.size() - 8) == "_log.txt")
                roundBlocks = std::max(roundBlocks, CheckProtocol(entry.path().string(), rounds));
        }
        blocks = roundBlocks;
        // A temporary file left by a kill never passes for a profile.
        int profilesListed = 0;
        for (const auto& entry : fs::directory_iterator(f.folder / "TASK")) {
            const std::string name = entry.path().filename().string();
            if (name.size() > 4 && name.substr(name.size() - 4) == ".ini") ++profilesListed;
        }
        EXPECT_EQ(profilesListed, kTasks) << "round " << rounds;
        if (HasFailure()) break;
    }
    EXPECT_GE(rounds, 10);
    EXPECT_GE(blocks, 10) << "too few launches happened before the kills";
}

}  // namespace
}  // namespace kelv::test
