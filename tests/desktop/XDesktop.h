#pragma once
// A real X desktop for the window tests: an Xvfb display of its own (picked by Xvfb itself
// through -displayfd, so parallel runs never clash) with the openbox window manager, started
// on first use and stopped when the test program ends. The test program's application object
// is then made on it (the xcb platform), so the window under test is the program's own window,
// framed and placed by a real window manager.
//
//   if (auto missing = XDesktop::MissingTools(); !missing.empty()) GTEST_SKIP() << missing;
//   XDesktop& desktop = XDesktop::Shared();       // 1024 x 768
//   desktop.Geometry(window.winId());              // as the window manager reports it

#include <sys/types.h>

#include <QRect>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace kelv::test {

class XDesktop {
  public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    // The tools the desktop needs that are not installed, as a message; empty when all are.
    static std::string MissingTools();
    // The desktop of this test program, started on first use; the application object is made
    // on it. Fails the test (and throws) when it cannot be started.
    static XDesktop& Shared();

    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    const std::string& Display() const { return display_; }

    // The window's inside (without the frame), in screen coordinates, from xwininfo; empty
    // while it is not mapped.
    QRect Geometry(unsigned long window) const;
    // The frame the window manager put around the window: left, right, top, bottom.
    std::vector<int> FrameExtents(unsigned long window) const;
    // What xwininfo and the window's _NET_WM_STATE say of it, for a failure message.
    std::string Describe(unsigned long window) const;
    // The window's caption as the window manager gets it (_NET_WM_NAME).
    QString Caption(unsigned long window) const;
    // Clicks the left button at (x, y) inside the window, through the X server; returns at
    // once (the click may open a modal dialog).
    void ClickAsync(unsigned long window, int x, int y);
    // The same, done when it returns (for a window of another process).
    void Click(unsigned long window, int x, int y) const;

    // Starts a program on the display with `environment` added to ours (or replacing); it is
    // stopped with the desktop at the latest.
    pid_t StartProgram(const std::vector<std::string>& argv,
                       const std::vector<std::string>& environment);
    // Ends a program started so with SIGTERM (as a user's logout does); its exit status, or -1
    // when it had to be killed.
    int StopProgram(pid_t pid);
    // The shown windows of a process (by its _NET_WM_PID).
    std::vector<unsigned long> WindowsOf(pid_t pid) const;
    // Presses a key, through the X server, in the window that has the focus.
    void PressKey(const std::string& key) const { Run({"xdotool", "key", key}); }

    // Runs a tool on the display; its standard output.
    std::string Run(const std::vector<std::string>& argv) const;

  private:
    XDesktop();
    void Start();
    void StartWindowManager();
    void AwaitWindowManager();
    void Stop();

    std::string display_;
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    std::string home_;  // the window manager's own folders
    std::vector<pid_t> pending_;
};

// Processes window events until `done` holds or `seconds` have passed; whether it held.
bool ProcessEventsUntil(const std::function<bool()>& done, double seconds = 60);

}  // namespace kelv::test
