/*
 * Gives the tests a private X desktop and the means to look at it and act on it. Shared() brings
 * it up once, in a fixed order: the server, DISPLAY, the window manager, the application object,
 * and a first window that must get a frame. Questions about windows go through Run, which starts a
 * command-line tool and returns its output for parsing; a window that is not ready gives an empty
 * answer, so callers repeat the question with ProcessEventsUntil. Started processes are remembered
 * by process id, and Stop ends them with the server last.
 */
#include "XDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <stdexcept>

#include <gtest/gtest.h>

#include "testsupport/ProgramWindow.h"

extern char** environ;

namespace kelv::test {

namespace {

// Goes through PATH folder by folder, as a shell would, with a usual default when it is unset.
// Empty entries are passed over, so "/usr/bin::/bin" means two folders.
bool OnPath(const char* tool) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t colon = folders.find(':', start);
        const std::string folder =
            folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!folder.empty() && access((folder + "/" + tool).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

// The environment of a tool: ours, with UTF-8 output.
std::vector<std::string> ToolEnvironment() {
    std::vector<std::string> env;
    // An LC_ALL of ours is left out so the list holds just one. LC_ALL overrides the other locale
    // variables, and with UTF-8 the tools print Cyrillic captions as they are.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0) env.emplace_back(*e);
    env.emplace_back("LC_ALL=C.UTF-8");
    return env;
}

// Starts `argv` with standard input from /dev/null, standard error to /dev/null, standard
// output to `outFd` (or /dev/null when negative) and, when `extraFd` is not negative, that
// descriptor as descriptor 3; `added` entries replace those of the same name.
pid_t Spawn(const std::vector<std::string>& argv, int outFd, int extraFd = -1,
            const std::vector<std::string>& added = {}, const std::string& errorPath = {}) {
    std::vector<char*> args;
    // These are pointers into the caller's strings, which therefore have to stay alive and
    // unchanged until the process has been started.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env;
    for (const std::string& entry : ToolEnvironment()) {
        // The name keeps its '=', so an added "HOMEPAGE=x" does not displace "HOME=/a".
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& a : added) replaced = replaced || a.rfind(name, 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), added.begin(), added.end());
    std::vector<char*> envp;
    // Pointers are taken only once `env` is complete; adding another entry could move the strings
    // and leave earlier pointers dangling.
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The pipe ends are opened close-on-exec, but a duplicate made here is not. The child thus
    // keeps the pipe only under the number it expects.
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2,
                                     errorPath.empty() ? "/dev/null" : errorPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself and does not report it through errno.
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    return pid;
}

// Takes the id by reference and sets it to -1 once the process is gone, so a second call does
// nothing. The check at the top matters: kill() with 0 or -1 would signal a whole group of
// processes, or every one we may signal. The wait for a willing end is 500 times 10 ms, about 5
// seconds.
void StopProcess(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // A generous bound, then the hard way.
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        QThread::msleep(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

}  // namespace

// Asks `done` before waiting, so a condition that holds already returns at once and is tested at
// least once even with a tiny limit. Events are handled between the questions because the windows
// waited for often belong to this very process and could not be shown or painted otherwise. The
// limit is checked between calls, so a slow `done` can overrun it.
bool ProcessEventsUntil(const std::function<bool()>& done, double seconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > seconds * 1000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

std::string XDesktop::MissingTools() {
    std::string missing;
    // Names are joined with commas, as in "Xvfb, xdotool". An empty result means every tool was
    // found, and callers use it as the sign to go ahead.
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xwininfo", "xdotool"})
        if (!OnPath(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
    if (missing.empty()) return {};
    return "not installed: " + missing +
           " (packages xvfb, openbox, x11-utils, xdotool; scripts/setup.sh installs them)";
}

XDesktop& XDesktop::Shared() {
    static std::unique_ptr<XDesktop> desktop;
    if (!desktop) {
        // Qt picks its platform and display when the application object is made, and there is one
        // such object in a process. One made earlier would sit on another display, so this has to
        // come before any EnsureApplication().
        if (QCoreApplication::instance())
            throw std::runtime_error("the application object exists already, not on the desktop");
        desktop.reset(new XDesktop());
        // The application object is made on this display and lives to the end of the program.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        EnsureApplication();
        desktop->AwaitWindowManager();
    }
    return *desktop;
}

XDesktop::XDesktop() {
    Start();
}

XDesktop::~XDesktop() {
    Stop();
}

void XDesktop::Start() {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
    // Descriptor 3 is the pipe's write end, handed over as `extraFd`. With -displayfd the server
    // picks a free display by itself, so several test runs can go on side by side.
    server_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, -1,
                    pipeFds[1]);
    // Our copy of the write end must go, or a server that dies early would never show up as the
    // end of the pipe.
    close(pipeFds[1]);
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{pipeFds[0], POLLIN, 0};
        // Waiting in slices of 100 ms lets the loop look at the deadline even when nothing
        // arrives.
        if (poll(&ready, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        // The number may come in pieces, so reading goes on until the line end: "99\n" becomes
        // display ":99".
        number.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    if (number.find('\n') == std::string::npos) {
        // A constructor that throws gets no destructor call, so the server has to be ended here.
        Stop();
        throw std::runtime_error("Xvfb did not report a display");
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    // Set in our own environment, from which both Qt and every tool started by Spawn take it;
    // hence before the window manager.
    setenv("DISPLAY", display_.c_str(), 1);
    StartWindowManager();
}

void XDesktop::StartWindowManager() {
    // Its own folders for the window manager's log and session files, which it would
    // otherwise share with every other one of the user's.
    char name[] = "/tmp/kelv-desktop-XXXXXX";
    // mkdtemp writes the final name over the X's, which is why `name` is an array of our own.
    if (!mkdtemp(name)) throw std::runtime_error("cannot make a folder for openbox");
    home_ = name;
    const std::vector<std::string> environment = {"XDG_CACHE_HOME=" + home_ + "/cache",
                                                  "XDG_CONFIG_HOME=" + home_ + "/config",
                                                  "XDG_DATA_HOME=" + home_ + "/data"};
    const std::string log = home_ + "/openbox.err";
    std::string said;
    for (int attempt = 0; attempt < 3; ++attempt) {
        windowManager_ = Spawn({"openbox", "--sm-disable"}, -1, -1, environment, log);
        // Up once it names its check window on the root; a start that ends is tried again.
        bool ended = false;
        const bool managed = ProcessEventsUntil(
            [this, &ended] {
                // This also collects the ended process, so its id may no longer be waited for or
                // signalled.
                if (waitpid(windowManager_, nullptr, WNOHANG) == windowManager_) ended = true;
                return ended ||
                       Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                           std::string::npos;
            },
            30);
        // The wait also succeeds when the process has ended, so both flags are needed to tell a
        // running window manager from a failed start.
        if (managed && !ended) return;
        // The id is free for other processes now; clearing it keeps Stop from signalling a
        // stranger.
        if (ended) windowManager_ = -1;
        // Collected after each failed attempt, because the next start empties the log.
        if (FILE* file = std::fopen(log.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, file)) said += line;
            std::fclose(file);
        }
        // A process that still runs after 30 seconds without taking over is not tried again; Stop
        // below ends it.
        if (!ended) break;
    }
    Stop();
    throw std::runtime_error("openbox did not come up on " + display_ + ": " + said);
}

void XDesktop::AwaitWindowManager() {
    // A window mapped while the window manager is still starting can be passed over by it and
    // stay unmapped: a first window, shown again until it is framed, makes sure it has started.
    QWidget probe;
    probe.resize(40, 40);
    for (int attempt = 0; attempt < 6; ++attempt) {
        probe.show();
        // Six rounds of up to 10 seconds each. Hiding the window in between makes the next show()
        // map it afresh, which gives the window manager another chance to notice it.
        if (ProcessEventsUntil(
                [&] {
                    return FrameExtents(probe.winId()).size() == 4 &&
                           !Geometry(probe.winId()).isEmpty();
                },
                10))
            return;
        probe.hide();
        QApplication::processEvents();
    }
    throw std::runtime_error("openbox never framed a window on " + display_);
}

void XDesktop::Stop() {
    // Clients go first and the server last, so nobody loses the display while still ending. The
    // ids and the folder name are cleared on the way, so Stop can be called again, as the
    // destructor does.
    for (pid_t& pid : pending_) StopProcess(pid);
    pending_.clear();
    StopProcess(windowManager_);
    StopProcess(server_);
    if (!home_.empty()) {
        std::error_code ignored;
        // The form with an error code does not throw on a failed removal, which matters when this
        // runs from the destructor.
        std::filesystem::remove_all(home_, ignored);
        home_.clear();
    }
}

// Returns what the tool wrote to standard output. Its exit status and error text are dropped, so a
// tool that fails is noticed only by output that lacks what the caller looks for.
std::string XDesktop::Run(const std::vector<std::string>& argv) const {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    pid_t pid = -1;
    try {
        pid = Spawn(argv, out[1]);
    } catch (...) {
        close(out[0]);
        close(out[1]);
        throw;
    }
    // While we held the write end ourselves, the read below would never come to its end.
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t got;
    // Reading until the end comes before waiting for the process: a tool with more output than the
    // pipe holds would otherwise block while we wait for it.
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    waitpid(pid, nullptr, 0);
    return text;
}

QRect XDesktop::Geometry(unsigned long window) const {
    const std::string info = Run({"xwininfo", "-id", std::to_string(window)});
    // A window that is unmapped, unknown or under a hidden parent gives an empty rectangle, which
    // callers take as "not shown yet".
    if (info.find("IsViewable") == std::string::npos) return {};
    auto field = [&info](const char* name) {
        // Allows a minus sign, since a window can stand partly left of or above the screen. From
        // "Width: 630" it takes 630; a missing field gives -1.
        const std::regex pattern(std::string(name) + R"(:\s+(-?\d+))");
        std::smatch match;
        return std::regex_search(info, match, pattern) ? std::stoi(match[1]) : -1;
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

// Left, right, top and bottom widths of the frame. "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5"
// gives those four numbers; while the property is not set there is no '=', and the list is empty.
// That is why callers wait for a size of 4.
std::vector<int> XDesktop::FrameExtents(unsigned long window) const {
    const std::string text = Run({"xprop", "-id", std::to_string(window), "_NET_FRAME_EXTENTS"});
    std::vector<int> extents;
    const std::regex number(R"(\d+)");
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return extents;
    // Kept in a variable because the iterator below refers to this text and does not copy it.
    const std::string values = text.substr(equals);
    for (auto it = std::sregex_iterator(values.begin(), values.end(), number);
         it != std::sregex_iterator(); ++it)
        extents.push_back(std::stoi(it->str()));
    return extents;
}

std::string XDesktop::Describe(unsigned long window) const {
    const std::string id = std::to_string(window);
    std::string text = Run({"xwininfo", "-id", id}) + Run({"xprop", "-id", id, "_NET_WM_STATE"});
    // The status is printed as waitpid gives it, undecoded: on Linux an exit code of 1 reads 256.
    int status = 0;
    if (windowManager_ > 0 && waitpid(windowManager_, &status, WNOHANG) == windowManager_)
        text += "openbox ended, status " + std::to_string(status) + "\n";
    if (FILE* file = std::fopen((home_ + "/openbox.err").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, file)) text += line;
        std::fclose(file);
    }
    return text;
}

QString XDesktop::Caption(unsigned long window) const {
    const std::string text = Run({"xprop", "-id", std::to_string(window), "_NET_WM_NAME"});
    // Takes everything between the first and the last quote, so `= "About"` gives About and quotes
    // within a caption do not cut it short.
    const size_t first = text.find('"');
    const size_t last = text.rfind('"');
    if (first == std::string::npos || last <= first) return {};
    return QString::fromStdString(text.substr(first + 1, last - first - 1));
}

pid_t XDesktop::StartProgram(const std::vector<std::string>& argv,
                             const std::vector<std::string>& environment) {
    const pid_t pid = Spawn(argv, -1, -1, environment);
    // Remembered so that Stop ends the program when a test leaves early and never reaches
    // StopProgram.
    pending_.push_back(pid);
    return pid;
}

// Asks the program to end and returns its own exit code. The result is -1 when a signal ended it,
// when it had to be killed after about 20 seconds (2000 times 10 ms), or when the id is not one of
// the pending ones.
int XDesktop::StopProgram(pid_t pid) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (*it != pid) continue;
        // Taken off the list first, since the id is collected here and Stop must not signal it
        // again.
        pending_.erase(it);
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 2000; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            QThread::msleep(10);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return -1;
}

std::vector<unsigned long> XDesktop::WindowsOf(pid_t pid) const {
    std::vector<unsigned long> shown;
    // The tool prints one decimal window id per line, and nothing when no visible window matches,
    // which gives an empty list.
    const std::string list =
        Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
    size_t start = 0;
    while (start < list.size()) {
        const size_t end = list.find('\n', start);
        const std::string line = list.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty()) shown.push_back(std::stoul(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return shown;
}

// The position counts from the upper left corner of the window, not of the screen. Returns once
// the tool has finished, though the clicked program may still be handling the click.
void XDesktop::Click(unsigned long window, int x, int y) const {
    Run({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x),
         std::to_string(y), "click", "1"});
}

void XDesktop::ClickAsync(unsigned long window, int x, int y) {
    // Does not wait, so the caller can get back to handling events while the click arrives. The
    // process is collected later by Stop, through the pending list.
    pending_.push_back(Spawn({"xdotool", "mousemove", "--window", std::to_string(window),
                              std::to_string(x), std::to_string(y), "click", "1"},
                             -1));
}

}  // namespace kelv::test
