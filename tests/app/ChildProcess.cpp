/*
 * Starts a child with posix_spawn and follows it by polling. The constructor prepares arguments,
 * environment and descriptors; after that running() collects the exit status without blocking, and
 * wait() repeats it until the child ends or the time is up. Both share pid_ and status_: a status_
 * of -1 means no end has been recorded, a pid_ of -1 that there is no child to signal or collect.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "testsupport/TempFolder.h"

extern char** environ;

namespace kelv::test {

std::string CopyProgram(const TempFolder& folder, const std::string& name) {
    const std::string target = folder / name;
    std::filesystem::copy_file(KELVADRUN_BIN, target);
    std::filesystem::permissions(target, std::filesystem::perms::owner_all);
    return target;
}

std::string UniqueName(const char* stem) {
    return std::string(stem) + "-" + std::to_string(getpid());
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& outputFolder,
                           bool closedStdout, const std::string& stdoutFile) {
    static int counter = 0;
    const std::string tag = std::to_string(getpid()) + "-" + std::to_string(++counter);
    outPath_ = stdoutFile.empty() ? outputFolder + "child-" + tag + ".out" : stdoutFile;
    errPath_ = outputFolder + "child-" + tag + ".err";

    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argStore's strings, so argStore must be complete by now and stay
    // unchanged until the spawn; envStore below is handled alike.
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    // An entry without "=" removes that variable; the others replace or add theirs.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // Only names are compared: "HOME=/x" and a bare "HOME" both drop the inherited HOME, and
        // just the first is added back below.
        for (const auto& wanted : env) replaced = replaced || nameOf(wanted) == nameOf(entry);
        if (!replaced) envStore.push_back(entry);
    }
    for (const auto& wanted : env)
        if (wanted.find('=') != std::string::npos) envStore.push_back(wanted);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    int pipeEnds[2] = {-1, -1};
    if (closedStdout) {
        // O_CLOEXEC keeps the child from inheriting the reading end, which would leave its own
        // pipe with a reader; the copy made on descriptor 1 survives the exec.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    } else if (!stdoutFile.empty()) {
        // Without O_CREAT the file must already exist, and its content is kept.
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_APPEND, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (closedStdout) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
    }
    // Checked after the clean-up, because a throwing constructor gets no destructor call.
    if (rc != 0) throw std::runtime_error("cannot start " + program);
}

ChildProcess::~ChildProcess() {
    // running() first collects a child that has already ended, so only a live one is killed.
    if (pid_ > 0 && running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void ChildProcess::signal(int number) {
    if (pid_ > 0) kill(pid_, number);
}

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    // An ended child can be collected only once, so later calls rely on the stored status.
    if (status_ != -1) return false;
    int raw = 0;
    pid_t r = waitpid(pid_, &raw, WNOHANG);
    if (r == 0) return true;
    // Exit code 3 gives 3; an end by SIGTERM (15) gives 143.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return false;
}

int ChildProcess::wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() > end) {
            // SIGKILL cannot be caught, so the blocking waitpid returns; clearing pid_ then turns
            // later signal() calls and the destructor into no-ops.
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            status_ = -1;
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

std::string ChildProcess::out() const {
    return ReadFile(outPath_);
}
std::string ChildProcess::err() const {
    return ReadFile(errPath_);
}

bool WaitForFileContaining(const std::string& path, const std::string& needle,
                           std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Looked at before the clock, so even a zero limit gets one check.
        if (Exists(path) && ReadFile(path).find(needle) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace kelv::test
