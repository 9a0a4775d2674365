#pragma once
// What the benchmarks share: paired ratios against a floor measured in the same run, child
// processes started with a chosen environment, and folders of task profiles.
//
// A figure is never a lone mean: each sample of the measured thing is paired with a sample of
// its floor taken right beside it, and the ratios of the pairs are printed as min / median /
// max, so that the load of a shared machine falls on both sides of each pair alike.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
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

namespace bench {

namespace fs = std::filesystem;

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

inline double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

template <typename F>
double TimeMs(F&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return Milliseconds(start);
}

// Samples of one figure and of its floor, taken in pairs.
struct Paired {
    std::vector<double> value;
    std::vector<double> floor;

    void Add(double v, double f) {
        value.push_back(v);
        floor.push_back(f);
    }
    std::vector<double> Ratios() const {
        std::vector<double> r;
        for (size_t i = 0; i < value.size() && i < floor.size(); ++i)
            if (floor[i] > 0) r.push_back(value[i] / floor[i]);
        return r;
    }
};

// The number of pairs a benchmark takes: its first argument, 15 without one.
inline int PairsArgument(int argc, char** argv) {
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
}

inline void PrintHeader(const char* valueUnit, const char* floorName) {
    std::printf("%-52s %5s %12s %12s   %-22s\n", "figure", "pairs", valueUnit, floorName,
                "ratio min / median / max");
}

inline void PrintRow(const std::string& name, const Paired& p, const char* format = "%12.3f") {
    const std::vector<double> r = p.Ratios();
    std::printf("%-52s %5zu ", name.c_str(), r.size());
    std::printf(format, Median(p.value));
    std::printf(" ");
    std::printf(format, Median(p.floor));
    if (r.empty()) {
        std::printf("   -\n");
        return;
    }
    std::printf("   %.2f / %.2f / %.2f\n", *std::min_element(r.begin(), r.end()), Median(r),
                *std::max_element(r.begin(), r.end()));
    std::fflush(stdout);
}

// ---- child processes ----------------------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int out = -1;  // its standard output, or -1
    std::chrono::steady_clock::time_point started;
};

// Starts `program` with `args`, the environment of this process with `env` ("NAME=value")
// put in place of the same names, standard error thrown away, standard output on a pipe.
inline Child Spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env) {
    Child child;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return child;
    std::vector<std::string> store{program};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore(env);
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& mine) {
            return v.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
        });
        if (!replaced) envStore.push_back(v);
    }
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, fs::path(program).parent_path().c_str());
    child.started = std::chrono::steady_clock::now();
    const int rc =
        posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        child.pid = -1;
        return child;
    }
    child.out = out[0];
    return child;
}

// Reads the child's output until `marker` appears (or the output ends, or 60 s pass);
// milliseconds from the start of the child to the marker, or -1.
inline double WaitForMarker(Child& child, const std::string& marker, std::string& seen) {
    char buffer[4096];
    for (;;) {
        if (seen.find(marker) != std::string::npos) return Milliseconds(child.started);
        pollfd p{child.out, POLLIN, 0};
        if (poll(&p, 1, 60000) <= 0) return -1;
        const ssize_t n = read(child.out, buffer, sizeof buffer);
        if (n <= 0) return -1;
        seen.append(buffer, static_cast<size_t>(n));
    }
}

// Reads the rest of the output and reaps the child; its exit status and resource use.
inline int Reap(Child& child, rusage& usage) {
    if (child.out >= 0) {
        char buffer[4096];
        while (read(child.out, buffer, sizeof buffer) > 0) {
        }
        close(child.out);
        child.out = -1;
    }
    int status = 0;
    usage = {};
    wait4(child.pid, &status, 0, &usage);
    return status;
}

// CPU time of a running process in milliseconds, all its threads (ended ones included).
inline double CpuMs(pid_t pid) {
    clockid_t clock;
    if (clock_getcpuclockid(pid, &clock) != 0) return -1;
    timespec t{};
    if (clock_gettime(clock, &t) != 0) return -1;
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Context switches, voluntary and involuntary, of all threads the process has now: each time a
// thread was woken or taken off the processor.
inline long ContextSwitches(pid_t pid) {
    long total = 0;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::atol(line.c_str() + line.find(':') + 1);
        }
    }
    return total;
}

// ---- program folders -----------------------------------------------------------------------

// A temporary folder, removed with its content at the end.
class TempDir {
  public:
    explicit TempDir(const char* name) {
        std::string pattern = "/tmp/" + std::string(name) + "-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The built program, beside the bench folder.
inline fs::path BuiltProgram() {
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "kelvadrun";
}

inline fs::path BenchProgram(const char* name) {
    return fs::canonical("/proc/self/exe").parent_path() / name;
}

// A program folder of its own under `root`: a copy of `program` under a name of its own (so
// that no lock meets another running copy); the path of the copy.
inline std::string MakeProgramFolder(const fs::path& root, const fs::path& program,
                                     const std::string& name) {
    const fs::path folder = root / name;
    fs::create_directories(folder / "TASK");
    const fs::path copy = folder / ("kelvadrun-bench-" + name);
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    return copy.string();
}

// `count` active task profiles with a time on every weekday, last launched on `dateLastExec`
// (so that a profile last launched today is never due).
inline void WriteTaskProfiles(const fs::path& taskFolder, int count,
                              const std::string& dateLastExec = "28.03.2003") {
    fs::create_directories(taskFolder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "base%05d.ini", i);
        std::ofstream f(taskFolder / name, std::ios::binary);
        f << "[COMMON]\r\n"
          << "Comment=" << kelv::Ru("База номер ") << i << "\r\n"
          << "INI-string=/D\"/srv/1c/base" << i << "\" /N /P\r\n"
          << "PRM-file=\"/srv/1c/PRM/base" << i << ".prm\"\r\n"
          << "Active=1\r\n"
          << "ControlMode=1\r\n"
          << "[TIME-EXEC]\r\n";
        for (int d = 1; d <= 7; ++d) f << "Time" << d << "=23:59\r\n";
        f << "[ACTION]\r\nDateLastExec=" << dateLastExec << "\r\n";
    }
}

}  // namespace bench
