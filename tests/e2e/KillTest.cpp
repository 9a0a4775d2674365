// The built program killed with SIGKILL at random moments while it starts, launches tasks and
// saves its files, 200 times over: after each kill every file it writes holds either its whole
// content from before the round or a whole new content, never a torn mix.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <thread>

#include "e2e/Process.h"
#include "scheduler/SchedulerFixtures.h"
#include "support/Ini.h"

namespace kelv::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTasks = 12;
constexpr int kWorkers = 4;
constexpr int kRoundsPerWorker = 50;  // 200 rounds in all

// Lines ended by CR LF; `complete` is false when the text ends inside a line.
std::vector<std::string> SplitCrLf(const std::string& text, bool& complete) {
    std::vector<std::string> lines;
    size_t start = 0;
    complete = true;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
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

// What a whole new content of each kind of file may differ in from the old one; each returns
// the empty text when `now` is whole, else what is wrong.

// A profile: only the value of DateLastExec, a date.
std::string NewProfileFault(const std::string& old, const std::string& now) {
    const size_t at = old.rfind("DateLastExec=");
    if (at == std::string::npos) return "no DateLastExec before the round";
    static const std::regex tail("DateLastExec=\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d\r\n");
    if (now.compare(0, at, old, 0, at) != 0 || !std::regex_match(now.substr(at), tail))
        return "neither the old profile nor the old one with a launch date";
    return "";
}

// A batch file: the same lines but for the three output paths, each a whole quoted path in the
// archive folder.
std::string NewPrmFault(const std::string& old, const std::string& now, const std::string& zip) {
    bool oldComplete = false, complete = false;
    const auto before = SplitCrLf(old, oldComplete);
    const auto lines = SplitCrLf(now, complete);
    if (!complete || lines.size() != before.size()) return "a torn batch file";
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string key = before[i].substr(0, before[i].find('=') + 1);
        if (key == "Output=" || key == "UnloadToFile=" || key == "SaveToFile=") {
            if (lines[i].rfind(key + "\"" + zip, 0) != 0 || lines[i].back() != '"' ||
                std::count(lines[i].begin(), lines[i].end(), '"') != 2)
                return "a torn output path: " + lines[i];
        } else if (lines[i] != before[i]) {
            return "a changed line: " + lines[i];
        }
    }
    return "";
}

// The settings file: every value outside [ABOUT] as before, whole lines.
std::string NewSettingsFault(const std::string& old, const std::string& now) {
    bool complete = false;
    SplitCrLf(now, complete);
    if (!complete) return "a torn settings file";
    std::string exe;
    if (!IniLookup(now, "1C", "1C-exe", exe) || exe != STANDIN_BIN) return "1C-exe lost";
    std::string value;
    if (IniLookup(old, "COOMON", "ExecTasksWithStart", value) &&
        (!IniLookup(now, "COOMON", "ExecTasksWithStart", exe) || exe != value))
        return "ExecTasksWithStart lost";
    return "";
}

// The protocol: the old lines and more, each whole; every launch block whole.
std::string NewProtocolFault(const std::string& old, const std::string& now) {
    if (now.compare(0, old.size(), old) != 0) return "the earlier lines are not kept";
    bool complete = false;
    const auto lines = SplitCrLf(Cp1251ToUtf8(now), complete);
    if (!complete) return "a torn last line";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "======= <Запуск_процесса> =======") continue;
        if (lines.size() < i + 12) return "a torn launch block";
        if (lines[i + 4].rfind("Настройка запуска в  файле : ", 0) != 0 ||
            (lines[i + 11] != std::string(34, '.') && lines[i + 10] != std::string(34, '.')))
            return "a torn launch block at line " + std::to_string(i);
    }
    return "";
}

struct Folder {
    TempFolder folder;
    std::string program;
    std::vector<std::string> profiles, prms;

    explicit Folder(int worker)
        : folder("kelv kill " + std::to_string(worker)),
          // A name of its own per worker and test process: runs never meet each other's lock.
          program(folder /
                  ("kelvadrun-kill-" + std::to_string(getpid()) + "-" + std::to_string(worker))) {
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
        }
    }

    std::vector<std::string> ProtocolFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            if (name.size() > 8 && name[0] == '~' && name.ends_with("_log.txt"))
                files.push_back(entry.path().string());
        }
        return files;
    }

    // Every file the program writes, with its content.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& p : profiles) files[p] = ReadFile(p);
        for (const auto& p : prms) files[p] = ReadFile(p);
        files[folder / "Kelvadrun.ini"] = ReadFile(folder / "Kelvadrun.ini");
        for (const auto& p : ProtocolFiles()) files[p] = ReadFile(p);
        return files;
    }

    // The faults found after a kill: each file old or whole new.
    std::vector<std::string> Faults(const std::map<std::string, std::string>& before) const {
        std::vector<std::string> faults;
        const std::map<std::string, std::string> after = Snapshot();
        for (const auto& [path, now] : after) {
            const auto found = before.find(path);
            const std::string old = found == before.end() ? std::string() : found->second;
            if (now == old) continue;
            std::string fault;
            if (path.ends_with(".ini") && path.find("/TASK/") != std::string::npos)
                fault = NewProfileFault(old, now);
            else if (path.ends_with(".prm"))
                fault = NewPrmFault(old, now, folder / "ZIP/");
            else if (path.ends_with("Kelvadrun.ini"))
                fault = NewSettingsFault(old, now);
            else
                fault = NewProtocolFault(old, now);
            if (!fault.empty()) faults.push_back(path + ": " + fault);
        }
        // A temporary file left by a kill never passes for a profile.
        int listed = 0;
        for (const auto& entry : fs::directory_iterator(folder / "TASK"))
            if (entry.path().filename().string().ends_with(".ini")) ++listed;
        if (listed != kTasks)
            faults.push_back("TASK lists " + std::to_string(listed) + " profiles");
        return faults;
    }
};

struct Tally {
    std::atomic<int> rounds{0}, launchRounds{0};
    std::mutex mutex;
    std::vector<std::string> faults;
};

void RunWorker(int worker, Folder& f, Tally& tally) {
    std::mt19937 random(12345 + worker);
    for (int round = 0; round < kRoundsPerWorker; ++round) {
        for (const auto& p : f.profiles) IniWriteStr(p, "ACTION", "DateLastExec", "");
        const std::map<std::string, std::string> before = f.Snapshot();
        const std::string output = f.folder / "stdout.txt";
        fs::remove(output);
        {
            Process run({f.program, "--headless"},
                        {{"KELV_SCAN_INTERVAL_MS", "100"}, {"FAKE1C_ARCHIVE_BYTES", "100000"}},
                        output);
            // Even rounds count from the start, so that kills also meet the start-up; odd rounds
            // from the start of scanning, so that they meet launches however slowly it starts.
            if (round % 2 == 1)
                WaitFor(
                    [&] {
                        return ReadFile(output).find("Запуск сканирования списка задач") !=
                               std::string::npos;
                    },
                    std::chrono::seconds(60));
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
            run.Signal(SIGKILL);
            if (!run.Wait(std::chrono::seconds(60))) {
                std::lock_guard<std::mutex> lock(tally.mutex);
                tally.faults.push_back("the killed program did not end");
                return;
            }
        }
        if (ReadFile(output).find("<Запуск_процесса>") != std::string::npos) ++tally.launchRounds;
        ++tally.rounds;
        const auto faults = f.Faults(before);
        if (!faults.empty()) {
            std::lock_guard<std::mutex> lock(tally.mutex);
            for (const auto& fault : faults)
                tally.faults.push_back("worker " + std::to_string(worker) + " round " +
                                       std::to_string(round) + ": " + fault);
            return;
        }
    }
}

TEST(KilledProgram, LeavesEveryFileWholeOldOrWholeNew) {
    Tally tally;
    // Every program copy is made before any worker starts programs: a copy still open for
    // writing in one thread while another forks could not be started ("text file busy").
    std::vector<std::unique_ptr<Folder>> folders;
    for (int w = 0; w < kWorkers; ++w) folders.push_back(std::make_unique<Folder>(w));
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back(RunWorker, w, std::ref(*folders[w]), std::ref(tally));
    for (auto& t : workers) t.join();
    for (const auto& fault : tally.faults) ADD_FAILURE() << fault;
    RecordProperty("rounds", tally.rounds.load());
    RecordProperty("roundsThatMetALaunch", tally.launchRounds.load());
    EXPECT_EQ(tally.rounds, kWorkers * kRoundsPerWorker);
    EXPECT_GE(tally.launchRounds, 20) << "too few kills met a launch";
}

}  // namespace
}  // namespace kelv::test
