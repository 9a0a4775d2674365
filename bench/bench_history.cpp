// Reading the run history: ReadRunHistory (read the file, parse and check every line) and the
// status report of a folder with 20 active tasks, for histories of 1 000 to 100 000 runs,
// against a floor measured side by side: the same file read whole and its lines counted, the
// least any reader of the file must do. Prints ms (medians) and the ratio to the floor
// (min / median / max over the pairs).
//
//   build/bench/bench_history [pairs]

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "scheduler/RunHistory.h"
#include "scheduler/StatusReport.h"
#include "support/Cp1251.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
constexpr int kTasks = 20;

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

}  // namespace

int main(int argc, char** argv) {
    const int pairs = bench::PairsArgument(argc, argv);
    bench::TempDir temp("kelv-bench-history");
    const std::string root = temp.path().string();
    bench::PrintHeader("ms", "floor ms");
    for (int runs : {1000, 10000, 100000}) {
        const std::string dir = MakeFolder(root, runs);
        const std::string file = kelv::HistoryFilePath(dir);
        bench::Paired read, status;
        size_t sink = 0;
        auto readFloor = [&] {
            std::string bytes;
            kelv::ReadWholeFile(file, bytes);
            sink += static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        };
        auto readHistory = [&] { sink += kelv::ReadRunHistory(file).size(); };
        auto buildReport = [&] {
            const kelv::Moment now{2026, 3, 30, 23, 0, 0};
            sink += kelv::BuildStatusReport(dir, now, true).lines.size();
        };
        for (int round = 0; round < pairs; ++round) {
            const double floor = bench::TimeMs(readFloor);
            read.Add(bench::TimeMs(readHistory), floor);
            status.Add(bench::TimeMs(buildReport), floor);
        }
        const std::string size = ", " + std::to_string(runs) + " runs";
        bench::PrintRow("ReadRunHistory" + size, read);
        bench::PrintRow("status report, 20 tasks" + size, status);
        if (sink == 0) std::printf("(nothing read)\n");
    }
    return 0;
}
