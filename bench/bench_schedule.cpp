// The minute check and the refresh of the task list over 10 to 10 000 profiles, each paired
// with the read floor: a plain C loop that opens, reads and closes the same files.
//
//   build/bench/bench_schedule [pairs=15]
//
// For each size, N profiles are written to a temporary TASK folder, all active with a time
// today that is not yet due, so the check walks the whole list and finds nothing. Each pair
// times one call and, right beside it, the floor over the same N files (the order of the two
// alternates); small sizes repeat both inside the pair so that each side takes a few ms.
// Timed: the core's FindDueTask and BuildTaskList, the page's minute tick Timer2Timer (none
// due), and the page's refresh SpeedButton9Click with the task list laid out (the page shown,
// 630x470, on the offscreen platform; the paint after each refresh is not timed).

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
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

// The floor: open, read and close each file, as plain as C has it.
void ReadFloor(const std::vector<std::string>& paths) {
    static char buffer[65536];
    size_t total = 0;
    for (const auto& p : paths) {
        const int fd = open(p.c_str(), O_RDONLY);
        if (fd < 0) std::abort();
        const ssize_t got = read(fd, buffer, sizeof buffer);
        close(fd);
        if (got <= 0) std::abort();
        total += static_cast<size_t>(got);
    }
    if (total == 0) std::abort();
}

// One pair: `repeat` calls against `repeat` floors over the same files.
template <typename Call>
void Pair(bench::Paired& into, int round, int repeat, const std::vector<std::string>& paths,
          Call&& call) {
    auto timeCall = [&] {
        return bench::TimeMs([&] {
            for (int i = 0; i < repeat; ++i) call();
        });
    };
    auto timeFloor = [&] {
        return bench::TimeMs([&] {
            for (int i = 0; i < repeat; ++i) ReadFloor(paths);
        });
    };
    if (round % 2) {
        const double f = timeFloor();
        into.Add(timeCall() / repeat, f / repeat);
    } else {
        const double c = timeCall();
        into.Add(c / repeat, timeFloor() / repeat);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QApplication app(appArgc, argv);
    const int pairs = bench::PairsArgument(argc, argv);
    FixedClock clock;
    kelv::InstallClock(&clock);
    SilentDialogs dialogs;
    bench::TempDir temp("kelv-bench-schedule");
    const std::string root = temp.path().string() + "/";

    std::printf("per call against the read floor over the same files (pairs %d)\n", pairs);
    bench::PrintHeader("median ms", "floor ms");
    for (int n : {10, 100, 1000, 10000}) {
        std::filesystem::remove_all(root + "TASK");
        std::filesystem::create_directories(root + "TASK");
        const std::vector<std::string> paths = WriteProfiles(root + "TASK/", n);
        const int repeat = std::max(1, 2000 / n);
        const kelv::Moment now = clock.Now();
        for (int warm = 0; warm < 2; ++warm) ReadFloor(paths);

        bench::Paired find, build, refresh, tick;
        for (int r = 0; r < pairs; ++r)
            Pair(find, r, repeat, paths, [&] {
                if (kelv::FindDueTask(paths, now)) std::abort();  // nothing is due
            });
        for (int r = 0; r < pairs; ++r)
            Pair(build, r, repeat, paths, [&] {
                if (kelv::BuildTaskList(paths, 1).size() != paths.size()) std::abort();
            });

        kelv::Protocol protocol(root);
        QLineEdit edit(QStringLiteral("/bin/true"));
        kelv::LaunchPage page({root, protocol, dialogs, edit, [&] { return paths; }});
        page.SetStartProgram([](const kelv::ProcessSpec&) -> kelv::StartOutcome { std::abort(); });
        page.resize(630, 470);
        page.show();
        QCoreApplication::processEvents();
        auto* list = page.findChild<QListView*>(QStringLiteral("ListTask"));
        for (int r = 0; r < pairs; ++r) {
            Pair(refresh, r, repeat, paths, [&] {
                page.SpeedButton9Click();
                list->doItemsLayout();
            });
            QCoreApplication::processEvents();  // the paint, untimed
            protocol.Clear();
        }
        if (list->model()->rowCount() != n) std::abort();
        page.SpeedButton7Click();
        for (int r = 0; r < pairs; ++r) Pair(tick, r, repeat, paths, [&] { page.Timer2Timer(); });

        const std::string size = ", " + std::to_string(n);
        bench::PrintRow("FindDueTask" + size, find);
        bench::PrintRow("BuildTaskList" + size, build);
        bench::PrintRow("Timer2Timer, none due" + size, tick);
        bench::PrintRow("SpeedButton9Click + layout" + size, refresh);
    }
    kelv::InstallClock(nullptr);
    return 0;
}
