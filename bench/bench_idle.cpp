// What the program costs while it waits: CPU time and wakeups over a set time, against a
// window with a 1 s label timer.
//
//   build/bench/bench_idle [pairs=15] [seconds=20] [at once=5] [program=build/kelvadrun]
//
// Each pair runs, at the same time, bench/label_window, the program headless (--headless) and
// the program as on a desktop (the offscreen platform without --headless), each program in a
// folder of its own with 50 task profiles, none due, and scanning switched on at start. After
// 3 s to settle, the CPU time of each process (all threads) and the context switches of all
// its threads (each wakeup is one) are read, again after the set time, and the processes are
// ended. Several pairs run at once to keep the run short; they all idle.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "app/ProgramSettings.h"
#include "platform/Clock.h"
#include "support/DateTime.h"

namespace {

using bench::fs::path;

struct Reading {
    double cpuMs = 0;
    long switches = 0;
};

Reading Read(pid_t pid) {
    return {bench::CpuMs(pid), bench::ContextSwitches(pid)};
}

std::string MakeIdleFolder(const path& root, const path& program, const std::string& name) {
    const std::string copy = bench::MakeProgramFolder(root, program, name);
    const path folder = path(copy).parent_path();
    bench::WriteTaskProfiles(folder / "TASK", 50, kelv::ShortDateText(kelv::Now()));
    kelv::ProgramSettingsValues settings = kelv::DefaultProgramSettings();
    settings.startScanning = true;
    kelv::SaveProgramSettings((folder / kelv::kSettingsFileName).string(), settings, "");
    return copy;
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = bench::PairsArgument(argc, argv);
    const double seconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 20;
    const int atOnce = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const path program = argc > 4 ? path(argv[4]) : bench::BuiltProgram();
    const path labelWindow = bench::BenchProgram("label_window");
    bench::TempDir root("kelv-bench-idle");

    bench::Paired headlessCpu, desktopCpu, headlessWakeups, desktopWakeups;
    int failed = 0;
    for (int done = 0; done < pairs; done += atOnce) {
        const int batch = std::min(atOnce, pairs - done);
        struct Trio {
            bench::Child label, headless, desktop;
            Reading start[3];
        };
        std::vector<Trio> trios(static_cast<size_t>(batch));
        for (int i = 0; i < batch; ++i) {
            // The copies are named after this run too: the lock of a copy of the same name
            // started by another run of the benchmark would refuse them.
            const std::string tag = std::to_string(done + i) + "-" + std::to_string(getpid());
            Trio& t = trios[static_cast<size_t>(i)];
            t.label = bench::Spawn(labelWindow.string(), {}, {"QT_QPA_PLATFORM=offscreen"});
            t.headless =
                bench::Spawn(MakeIdleFolder(root.path(), program, "h" + tag), {"--headless"}, {});
            t.desktop = bench::Spawn(MakeIdleFolder(root.path(), program, "d" + tag), {},
                                     {"QT_QPA_PLATFORM=offscreen"});
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        for (Trio& t : trios) {
            t.start[0] = Read(t.label.pid);
            t.start[1] = Read(t.headless.pid);
            t.start[2] = Read(t.desktop.pid);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        for (Trio& t : trios) {
            const Reading label = Read(t.label.pid);
            const Reading headless = Read(t.headless.pid);
            const Reading desktop = Read(t.desktop.pid);
            bench::Child* children[] = {&t.label, &t.headless, &t.desktop};
            bool ok = true;
            for (bench::Child* c : children) {
                kill(c->pid, SIGTERM);
                rusage usage{};
                bench::Reap(*c, usage);
                ok = ok && c->pid > 0;
            }
            if (!ok || label.cpuMs < 0 || headless.cpuMs < 0 || desktop.cpuMs < 0) {
                ++failed;
                continue;
            }
            const double labelCpu = label.cpuMs - t.start[0].cpuMs;
            const double labelWakeups = (label.switches - t.start[0].switches) / seconds;
            headlessCpu.Add(headless.cpuMs - t.start[1].cpuMs, labelCpu);
            desktopCpu.Add(desktop.cpuMs - t.start[2].cpuMs, labelCpu);
            headlessWakeups.Add((headless.switches - t.start[1].switches) / seconds, labelWakeups);
            desktopWakeups.Add((desktop.switches - t.start[2].switches) / seconds, labelWakeups);
        }
    }

    std::printf(
        "idle for %.0f s, 50 profiles, scanning on, against a window with a 1 s label "
        "timer (%s)\n",
        seconds, program.c_str());
    bench::PrintHeader("median", "label win");
    bench::PrintRow("CPU ms, headless", headlessCpu);
    bench::PrintRow("CPU ms, desktop (offscreen)", desktopCpu);
    bench::PrintRow("wakeups per s, headless", headlessWakeups, "%12.2f");
    bench::PrintRow("wakeups per s, desktop (offscreen)", desktopWakeups, "%12.2f");
    if (failed) std::printf("  %d pairs failed\n", failed);
    return 0;
}
