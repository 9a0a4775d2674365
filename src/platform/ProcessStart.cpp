#include "platform/ProcessStart.h"

// The splitter is the same everywhere; StartProcess of Windows is in ProcessStartWin32.cpp.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>

#include "support/Cp1251.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace kelv {
namespace {

bool IsWhite(char c) {
    return c == ' ' || c == '\t';
}

#ifndef _WIN32

// The candidates execvp would try, in its order: the name itself when it holds a "/", else
// each folder of PATH (an empty entry is the current folder).
std::vector<std::string> ProgramCandidates(const std::string& program) {
    if (program.find('/') != std::string::npos) return {program};
    const char* pathVar = std::getenv("PATH");
    const std::string path = pathVar ? pathVar : "/bin:/usr/bin";
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t colon = path.find(':', start);
        std::string dir =
            path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::string candidate = dir.empty() ? std::string(".") : std::move(dir);
        candidate += '/';
        candidate += program;
        out.push_back(std::move(candidate));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return out;
}

// The parent's environment with `changes` added or replaced, as NAME=value texts (UTF-8).
std::vector<std::string> ChildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::string> changedNames;  // converted once, not once per entry
    for (const auto& change : changes) changedNames.push_back(Cp1251ToUtf8(change.first));
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry = *e;
        const std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& changed : changedNames)
            if (changed == name) replaced = true;
        if (!replaced) out.emplace_back(entry);
    }
    for (size_t k = 0; k < changes.size(); ++k)
        out.push_back(changedNames[k] + "=" + Cp1251ToUtf8(changes[k].second));
    return out;
}

// Only async-signal-safe calls from here on: the child of a threaded program.
[[noreturn]] void ExecInChild(int reportFd, char* const* candidates, size_t count,
                              char* const* argv, char* const* envp) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Signals this program ignores or handles must reach the run as usual: the time limit
    // stops it with SIGTERM.
    for (int number : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD}) signal(number, SIG_DFL);
    // Its own session and process group: a signal meant for this program (Ctrl+C) does not
    // end the run, and the run with all its children can be stopped as one group.
    setsid();
    int error = ENOENT;
    bool sawAccess = false;
    for (size_t k = 0; k < count; ++k) {
        execve(candidates[k], argv, envp);
        error = errno;
        if (error == EACCES) {
            sawAccess = true;
        } else if (error != ENOENT && error != ENOTDIR && error != ESTALE && error != ENODEV &&
                   error != ETIMEDOUT) {
            break;
        }
    }
    if (sawAccess && (error == ENOENT || error == ENOTDIR)) error = EACCES;
    ssize_t ignored = write(reportFd, &error, sizeof error);
    (void)ignored;
    _exit(127);
}
#endif

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> args;
    const size_t n = commandLine.size();
    size_t i = 0;
    while (i < n && IsWhite(commandLine[i])) ++i;
    if (i == n) return args;

    // The program name: up to the closing quote when it starts with one, else up to white
    // space; backslashes are plain characters in it.
    std::string program;
    if (commandLine[i] == '"') {
        ++i;
        while (i < n && commandLine[i] != '"') program += commandLine[i++];
        if (i < n) ++i;
    } else {
        while (i < n && !IsWhite(commandLine[i])) program += commandLine[i++];
    }
    args.push_back(std::move(program));

    // The arguments: 2n backslashes before a quote give n and the quote opens or closes a
    // quoted part; 2n+1 give n and a literal quote; "" inside quotes is a literal quote;
    // other backslashes are literal.
    std::string current;
    bool inArg = false;
    bool inQuotes = false;
    while (i < n) {
        const char c = commandLine[i];
        if (IsWhite(c) && !inQuotes) {
            if (inArg) {
                args.push_back(std::move(current));
                current.clear();
                inArg = false;
            }
            ++i;
            continue;
        }
        inArg = true;
        if (c == '\\') {
            size_t count = 0;
            while (i < n && commandLine[i] == '\\') {
                ++count;
                ++i;
            }
            if (i < n && commandLine[i] == '"') {
                current.append(count / 2, '\\');
                if (count % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(count, '\\');
            }
            continue;
        }
        if (c == '"') {
            if (inQuotes && i + 1 < n && commandLine[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (inArg) args.push_back(std::move(current));
    return args;
}

#ifndef _WIN32
StartOutcome StartProcess(const ProcessSpec& spec) {
    if (spec.arguments.empty() || spec.arguments[0].empty()) return {false, ENOENT, 0};

    // Everything the child needs is prepared before the fork.
    std::vector<std::string> native;
    native.reserve(spec.arguments.size());
    for (const std::string& w : spec.arguments) native.push_back(Cp1251ToUtf8(w));
    std::vector<char*> argv;
    for (std::string& w : native) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> candidates = ProgramCandidates(native[0]);
    std::vector<char*> candidatePtrs;
    for (std::string& c : candidates) candidatePtrs.push_back(c.data());
    std::vector<std::string> environment = ChildEnvironment(spec.environment);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return {false, errno, 0};
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return {false, error, 0};
    }
    if (child == 0) {
        close(report[0]);
        ExecInChild(report[1], candidatePtrs.data(), candidatePtrs.size(), argv.data(),
                    envp.data());
    }
    close(report[1]);

    // The pipe closes at a successful exec; a failed one writes its errno first.
    int error = 0;
    size_t got = 0;
    char* bytes = reinterpret_cast<char*>(&error);
    for (;;) {
        ssize_t r = read(report[0], bytes + got, sizeof error - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
        if (got == sizeof error) break;
    }
    close(report[0]);
    if (got == sizeof error) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return {false, error != 0 ? error : ENOEXEC, 0};
    }
    return {true, 0, static_cast<int64_t>(child)};
}

#endif

}  // namespace kelv
