// Start to ready, and peak memory, of the program against a bare Qt window, side by side.
//
//   build/bench/bench_startup [pairs=15] [program=build/kelvadrun]
//
// Each pair starts bench/bare_window (four empty tabs, 630x470, ends at its first 100 ms
// tick) and, right after it, the program on the offscreen platform in one of its folders:
// empty, with 1000 task profiles (all active today), or with today's protocol file of 100 000
// lines. The program runs with KELV_EXIT_AFTER_STARTUP=1: it closes in order once it is ready,
// that is once the deferred start-up has run and the filled task list has been laid out and
// painted; the clock stops at the exit banner on its standard output, the first thing the
// close does. The bare window's clock stops at its "READY". The peak resident set size of
// each child comes from wait4. Every figure is a ratio to the bare window of the same pair.

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/Clock.h"
#include "support/Cp1251.h"
#include "support/DateTime.h"
#include "support/GeneratedNames.h"

namespace {

using bench::fs::path;

struct Run {
    double ms = -1;
    double rssKb = 0;
};

Run RunOnce(const std::string& program, const std::vector<std::string>& args,
            const std::string& marker) {
    bench::Child child =
        bench::Spawn(program, args, {"QT_QPA_PLATFORM=offscreen", "KELV_EXIT_AFTER_STARTUP=1"});
    if (child.pid < 0) return {};
    std::string seen;
    Run run;
    run.ms = bench::WaitForMarker(child, marker, seen);
    rusage usage{};
    const int status = bench::Reap(child, usage);
    run.rssKb = static_cast<double>(usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.ms = -1;
    return run;
}

// Today's protocol of `lines` lines, as earlier runs of the day would have left it.
std::string ProtocolOfLines(int lines) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(lines) * 64);
    const std::string text = kelv::Ru("Обновление списка задач : ") + "19.12.2026 08:00:00";
    for (int i = 0; i < lines; ++i)
        bytes.append(text).append(" #").append(std::to_string(i)).append("\r\n");
    return bytes;
}

struct Setup {
    const char* name;
    std::string program;
    std::string protocolBytes;  // written before each start when not empty
};

// Each start finds its folder as the first start did: no settings, and the protocol file of
// the setup (or none).
void ResetProgramFolder(const Setup& setup) {
    const path folder = path(setup.program).parent_path();
    for (const auto& entry : bench::fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "Kelvadrun.ini" || name == "Kelvadrun.lock" ||
            (name[0] == '~' && name.ends_with("_log.txt")))
            bench::fs::remove(entry.path());
    }
    if (!setup.protocolBytes.empty()) {
        const std::string file =
            kelv::Cp1251ToUtf8(kelv::ProgramLogFileName(kelv::ShortDateText(kelv::Now())));
        std::ofstream(folder / file, std::ios::binary) << setup.protocolBytes;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = bench::PairsArgument(argc, argv);
    const path program = argc > 2 ? path(argv[2]) : bench::BuiltProgram();
    const path bare = bench::BenchProgram("bare_window");
    bench::TempDir root("kelv-bench-startup");

    // One copy runs per executable name and user: the copies of this run carry its process id,
    // so that a start is never refused because another run of the benchmark is under way.
    const std::string run = "-" + std::to_string(getpid());
    std::vector<Setup> setups = {
        {"0 profiles", bench::MakeProgramFolder(root.path(), program, "p0" + run), ""},
        {"1000 profiles", bench::MakeProgramFolder(root.path(), program, "p1000" + run), ""},
        {"protocol of 100 000 lines", bench::MakeProgramFolder(root.path(), program, "log" + run),
         ProtocolOfLines(100000)},
    };
    bench::WriteTaskProfiles(path(setups[1].program).parent_path() / "TASK", 1000);
    const std::string exitBanner = "ВЫХОД ИЗ ПРОГРАММЫ  Kelvadrun  : ";

    std::vector<bench::Paired> wall(setups.size()), rss(setups.size());
    std::vector<int> failed(setups.size(), 0);
    for (int r = 0; r < pairs; ++r) {
        for (size_t i = 0; i < setups.size(); ++i) {
            ResetProgramFolder(setups[i]);
            const Run floor = RunOnce(bare.string(), {}, "READY");
            const Run run = RunOnce(setups[i].program, {"--headless"}, exitBanner);
            if (floor.ms < 0 || run.ms < 0) {
                ++failed[i];
                continue;
            }
            wall[i].Add(run.ms, floor.ms);
            rss[i].Add(run.rssKb, floor.rssKb);
        }
    }

    std::printf("start to ready against the bare window, offscreen platform, %s\n",
                program.c_str());
    bench::PrintHeader("median", "bare");
    for (size_t i = 0; i < setups.size(); ++i) {
        bench::PrintRow(std::string("wall ms, ") + setups[i].name, wall[i], "%12.1f");
        bench::PrintRow(std::string("peak RSS KiB, ") + setups[i].name, rss[i], "%12.0f");
        if (failed[i]) std::printf("  %d pairs failed\n", failed[i]);
    }
    return 0;
}
