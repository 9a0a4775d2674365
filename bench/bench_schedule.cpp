// The minute check and the refresh of the task list over 10 to 10 000 profiles.
//
//   build/bench/bench_schedule [repetitions]
//
// For each size, N profiles are written to a temporary TASK folder, all active with a time
// today that is not yet due, so the check walks the whole list and finds nothing. Printed:
// the time per call and per profile of FindDueTask, of BuildTaskList, and of the page's own
// refresh and tick (which also fill the list widget).

#include <QApplication>
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SilentDialogs.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "scheduler/DueCheck.h"
#include "scheduler/Protocol.h"
#include "scheduler/TaskLine.h"
#include "scheduler/ui/LaunchPage.h"

namespace {

class FixedClock : public kelv::Clock {
  public:
    kelv::Moment Now() const override { return {2003, 3, 31, 10, 0, 0, 0}; }  // a Monday
};

std::vector<std::string> WriteProfiles(const std::string& folder, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "base%05d.ini", i);
        const std::string path = folder + name;
        std::ofstream out(path, std::ios::binary);
        out << "[COMMON]\r\nComment=Database " << i << "\r\nINI-string=/D /N /P\r\n"
            << "PRM-file=\"" << folder << "b" << i << ".prm\"\r\nActive=1\r\n"
            << "InsertDateInFileName=1\r\nPrefixIfInsertDate=b" << i << "\r\nControlMode=1\r\n"
            << "[TIME-EXEC]\r\nTime1=23:" << (10 + i % 50) << "\r\nTime2=\r\nTime3=22:00\r\n"
            << "Time4=\r\nTime5=22:00\r\nTime6=\r\nTime7=\r\n"
            << "[ACTION]\r\nCommandLine=\r\nDateLastExec=28.03.2003\r\n";
        paths.push_back(path);
    }
    return paths;
}

template <typename F>
double MillisecondsPerCall(int repetitions, F&& call) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < repetitions; ++r) call();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count() / repetitions;
}

void Report(const char* what, int n, double ms) {
    std::printf("%-24s %6d profiles  %10.3f ms/call  %8.2f us/profile\n", what, n, ms,
                ms * 1000.0 / n);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int baseRepetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    FixedClock clock;
    kelv::InstallClock(&clock);
    SilentDialogs dialogs;
    const std::string root =
        (std::filesystem::temp_directory_path() / ("kelv-bench-" + std::to_string(getpid())))
            .string() +
        "/";

    for (int n : {10, 100, 1000, 10000}) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "TASK");
        const std::vector<std::string> paths = WriteProfiles(root + "TASK/", n);
        const int repetitions = std::max(3, baseRepetitions * 1000 / std::max(n, 1000));
        const kelv::Moment now = clock.Now();

        Report("FindDueTask", n, MillisecondsPerCall(repetitions, [&] {
                   if (kelv::FindDueTask(paths, now)) std::abort();  // nothing is due
               }));
        Report("BuildTaskList", n, MillisecondsPerCall(repetitions, [&] {
                   if (kelv::BuildTaskList(paths, 1).size() != paths.size()) std::abort();
               }));

        kelv::Protocol protocol(root);
        QLineEdit edit(QStringLiteral("/bin/true"));
        kelv::LaunchPage page({root, protocol, dialogs, edit, [&] { return paths; }});
        page.SetStartProgram([](const kelv::ProcessSpec&) -> kelv::StartOutcome { std::abort(); });
        Report("SpeedButton9Click", n, MillisecondsPerCall(repetitions, [&] {
                   page.SpeedButton9Click();
                   protocol.Clear();
               }));
        page.SpeedButton7Click();
        Report("Timer2Timer", n, MillisecondsPerCall(repetitions, [&] { page.Timer2Timer(); }));
    }
    std::filesystem::remove_all(root);
    kelv::InstallClock(nullptr);
    return 0;
}
