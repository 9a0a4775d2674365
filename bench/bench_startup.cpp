// Start-up time and memory of the program against a bare Qt window, side by side in one run.
//
//   build/bench/bench_startup [rounds]      (default 15 rounds)
//
// Each round starts, in turn, bench/bare_window, the program in an empty program folder and the
// program in a folder with 1000 task profiles (all active today), all on the offscreen platform.
// The time is taken from just before the start of the process to the moment its marker line
// appears on its standard output: "READY" for the bare window, the start banner of the protocol
// for the program (printed in headless mode at the end of the deferred start-up, step 11). The
// program runs with KELV_EXIT_AFTER_STARTUP=1, so it closes itself in order right after. The
// memory is the peak resident set size of each child (wait4). Medians are printed.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Cp1251.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Sample {
    double ms = 0;
    long rssKb = 0;
    bool ok = false;
};

Sample RunOnce(const std::string& program, const std::vector<std::string>& args,
               const std::string& marker) {
    int out[2];
    if (pipe(out) != 0) return {};
    std::vector<std::string> store{program};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore{"QT_QPA_PLATFORM=offscreen", "KELV_EXIT_AFTER_STARTUP=1"};
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("KELV_EXIT_AFTER_STARTUP=", 0) != 0)
            envStore.push_back(v);
    }
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return {};
    }
    Sample s;
    std::string seen;
    char buffer[4096];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) break;
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<size_t>(n));
        if (!s.ok && seen.find(marker) != std::string::npos) {
            s.ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            s.ok = true;
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    s.rssKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) s.ok = false;
    return s;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void WriteProfiles(const fs::path& taskFolder, int count) {
    fs::create_directories(taskFolder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "base%04d.ini", i);
        std::ofstream f(taskFolder / name, std::ios::binary);
        f << "[COMMON]\r\n"
          << "Comment=" << kelv::Ru("База номер ") << i << "\r\n"
          << "INI-string=/D\"/srv/1c/base" << i << "\" /N /P\r\n"
          << "PRM-file=\"/srv/1c/PRM/base" << i << ".prm\"\r\n"
          << "Active=1\r\n"
          << "ControlMode=1\r\n"
          << "[TIME-EXEC]\r\n";
        for (int d = 1; d <= 7; ++d) f << "Time" << d << "=23:59\r\n";
    }
}

// A program folder of its own: a copy of the program (a name of its own, so no lock meets a
// running copy) and `profiles` task profiles.
std::string MakeProgramFolder(const fs::path& root, const fs::path& program, int profiles) {
    const fs::path folder = root / ("p" + std::to_string(profiles));
    fs::create_directories(folder);
    const fs::path copy = folder / ("kelvadrun-bench-" + std::to_string(profiles));
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    if (profiles > 0) WriteProfiles(folder / "TASK", profiles);
    return copy.string();
}

// Each start of the program finds the folder as the first start did: no protocol, no settings.
void ResetProgramFolder(const std::string& program) {
    for (const auto& entry : fs::directory_iterator(fs::path(program).parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name == "Kelvadrun.ini" || (name[0] == '~' && name.ends_with("_log.txt")))
            fs::remove(entry.path());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const fs::path self = fs::canonical("/proc/self/exe");
    const fs::path benchDir = self.parent_path();
    const fs::path program = benchDir.parent_path() / "kelvadrun";
    const fs::path bare = benchDir / "bare_window";

    char pattern[] = "/tmp/kelv-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path root = pattern;
    const std::string program0 = MakeProgramFolder(root, program, 0);
    const std::string program1000 = MakeProgramFolder(root, program, 1000);
    const std::string banner = "ЗАПУСК ПРОГРАММЫ  Kelvadrun  : ";

    struct Series {
        const char* name;
        std::vector<double> ms;
        std::vector<double> rss;
        int failed = 0;
    } series[3] = {{"bare Qt window", {}, {}, 0},
                   {"kelvadrun, 0 profiles", {}, {}, 0},
                   {"kelvadrun, 1000 profiles", {}, {}, 0}};

    for (int r = 0; r < rounds; ++r) {
        Sample s[3];
        s[0] = RunOnce(bare.string(), {}, "READY");
        ResetProgramFolder(program0);
        s[1] = RunOnce(program0, {"--headless"}, banner);
        ResetProgramFolder(program1000);
        s[2] = RunOnce(program1000, {"--headless"}, banner);
        for (int i = 0; i < 3; ++i) {
            if (!s[i].ok) {
                ++series[i].failed;
                continue;
            }
            series[i].ms.push_back(s[i].ms);
            series[i].rss.push_back(static_cast<double>(s[i].rssKb));
        }
    }
    fs::remove_all(root);

    const double bareMs = Median(series[0].ms);
    const double bareRss = Median(series[0].rss);
    std::printf("start to end of the deferred start-up, %d rounds, offscreen platform\n", rounds);
    std::printf("%-26s %12s %8s %14s %8s %7s\n", "", "median ms", "x bare", "peak RSS KiB",
                "x bare", "failed");
    for (const auto& s : series) {
        const double ms = Median(s.ms);
        const double rss = Median(s.rss);
        std::printf("%-26s %12.1f %8.2f %14.0f %8.2f %7d\n", s.name, ms,
                    bareMs > 0 ? ms / bareMs : 0.0, rss, bareRss > 0 ? rss / bareRss : 0.0,
                    s.failed);
    }
    return 0;
}
