// Reading the run history: ReadRunHistory (read the file, parse and check every line) and the
// status report of a folder with 20 active tasks, for histories of 1 000 to 100 000 runs,
// against a floor measured side by side: the same file read whole and its lines counted, the
// least any reader of the file must do. Prints ms (median of 15) and the ratio to the floor
// (min / median / max over the rounds).
//
//   build/bench/bench_history

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scheduler/RunHistory.h"
#include "scheduler/StatusReport.h"
#include "support/Cp1251.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRounds = 15;
constexpr int kTasks = 20;

double Ms(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A folder with kTasks active profiles and a history of `runs` lines spread over them.
std::string MakeFolder(const std::string& root, int runs) {
    const std::string dir = root + "/h" + std::to_string(runs) + "/";
    fs::create_directories(dir + "TASK");
    for (int t = 0; t < kTasks; ++t) {
        const std::string name = "task" + std::to_string(t) + ".ini";
        kelv::WriteFileAtomically(
            dir + "TASK/" + name,
            kelv::Ru("[COMMON]\r\nComment=База №" + std::to_string(t) +
                     ", основная\r\nActive=1\r\n[TIME-EXEC]\r\nTime1=22:00\r\n"));
    }
    std::string bytes = std::string(kelv::kHistoryHeader) + "\r\n";
    for (int i = 0; i < runs; ++i) {
        kelv::RunRecord r;
        const int day = i / kTasks;
        kelv::Moment m{static_cast<uint16_t>(2000 + day / 365),
                       static_cast<uint16_t>(1 + day / 28 % 12),
                       static_cast<uint16_t>(1 + day % 28),
                       22,
                       0,
                       static_cast<uint16_t>(i % kTasks)};
        r.started = kelv::HistoryTimeText(m);
        m.minute = 40;
        r.ended = kelv::HistoryTimeText(m);
        r.profile = dir + "TASK/task" + std::to_string(i % kTasks) + ".ini";
        r.comment = kelv::Ru("База №" + std::to_string(i % kTasks) + ", основная");
        r.controlMode = 4;
        r.outcome = kelv::outcome::kOk;
        r.exitCode = 0;
        r.unloadBytes = 40000000 + i;
        r.copyBytes = 70000000 + i;
        bytes += kelv::FormatHistoryLine(r);
    }
    kelv::WriteFileAtomically(kelv::HistoryFilePath(dir), bytes);
    return dir;
}

void Report(const char* what, int runs, std::vector<double> ms, std::vector<double> floor) {
    std::vector<double> ratios;
    for (size_t i = 0; i < ms.size(); ++i) ratios.push_back(ms[i] / floor[i]);
    std::sort(ms.begin(), ms.end());
    std::sort(floor.begin(), floor.end());
    std::sort(ratios.begin(), ratios.end());
    std::printf("%-28s %7d %10.2f %10.3f   %6.1f / %6.1f / %6.1f\n", what, runs, ms[ms.size() / 2],
                floor[floor.size() / 2], ratios.front(), ratios[ratios.size() / 2], ratios.back());
}

}  // namespace

int main() {
    char pattern[] = "/tmp/kelv-bench-history-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    std::printf("%-28s %7s %10s %10s   %s\n", "figure", "runs", "ms", "floor ms",
                "ratio min / median / max");
    for (int runs : {1000, 10000, 100000}) {
        const std::string dir = MakeFolder(root, runs);
        const std::string file = kelv::HistoryFilePath(dir);
        std::vector<double> read, status, floor;
        size_t sink = 0;
        for (int round = 0; round < kRounds; ++round) {
            floor.push_back(Ms([&] {
                std::string bytes;
                kelv::ReadWholeFile(file, bytes);
                sink += static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
            }));
            read.push_back(Ms([&] { sink += kelv::ReadRunHistory(file).size(); }));
            status.push_back(Ms([&] {
                sink += kelv::BuildStatusReport(dir, kelv::Moment{2026, 3, 30, 23, 0, 0}, true)
                            .lines.size();
            }));
        }
        Report("ReadRunHistory", runs, read, floor);
        Report("status report, 20 tasks", runs, status, floor);
        if (sink == 0) std::printf("(nothing read)\n");
    }
    fs::remove_all(root);
    return 0;
}
