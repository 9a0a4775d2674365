// The editor pages' work on files: reading a folder of many profiles into the profile list,
// loading and saving one profile, saving one batch parameter file. Run by hand:
//   build/bench/bench_editors [profiles=5000] [rounds=20]

#include <QApplication>
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "SilentDialogs.h"
#include "platform/Dialogs.h"
#include "platform/widgets/FileListBox.h"
#include "prm/ui/PrmEditorPage.h"
#include "support/Cp1251.h"
#include "tasks/ui/TaskEditorPage.h"

namespace {

// Times the whole loop with one pair of clock reads and divides by `rounds`, so the result is a
// mean and the clock's own cost is spread over the calls. `rounds` must be at least 1.
template <typename F>
double MillisecondsPerRound(int rounds, F&& body) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) body();
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform when constructed; a platform
    // already set in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int profiles = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
    // Qt is shown only the program name, not the two counts. QApplication keeps a reference to
    // this variable, so it has to outlive `app`.
    int appArgc = 1;
    QApplication app(appArgc, argv);

    char pattern[] = "/tmp/kelv-bench-editors-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    // The closing slash matters: the paths below are made by plain concatenation.
    const std::string dir = std::string(pattern) + "/";
    std::filesystem::create_directories(dir + "TASK");
    std::filesystem::create_directories(dir + "PRM");
    const std::string profile =
        "[COMMON]\r\nComment=base\r\nINI-string=/D /N /P\r\nPRM-file=\"" + dir +
        "PRM/a.prm\"\r\nActive=1\r\nInsertDateInFileName=1\r\nPrefixIfInsertDate=_\r\n"
        "ControlMode=0\r\n[TIME-EXEC]\r\nTime1=22:30\r\nTime2=\r\nTime3=\r\nTime4=\r\nTime5=\r\n"
        "Time6=\r\nTime7=\r\n[ACTION]\r\nCommandLine=\r\nDateLastExec=27.03.2003\r\n";
    for (int i = 0; i < profiles; ++i)
        std::ofstream(dir + "TASK/base" + std::to_string(i) + ".ini", std::ios::binary) << profile;
    // Not a profile: if the list took it in, the printed count would be one above `profiles`.
    std::ofstream(dir + "TASK/notes.txt") << "x";

    SilentDialogs dialogs;
    QLineEdit edit1Cexe;
    edit1Cexe.setText(QStringLiteral("/opt/1C/1cv7s.exe"));
    kelv::TaskEditorPage tasks({dir, dialogs, edit1Cexe});
    kelv::PrmEditorPage prm({dir, dialogs});
    prm.SpeedButton1Click();

    const double list = MillisecondsPerRound(rounds, [&] { tasks.PointAt(dir + "TASK/"); });
    const std::string one = dir + "TASK/base0.ini";
    // Ten times the rounds, 200 loads by default; the helper divides by that same number, so the
    // figure is still per load.
    const double load = MillisecondsPerRound(rounds * 10, [&] { tasks.LoadTaskProfile(one); });
    const double save = MillisecondsPerRound(rounds, [&] { tasks.SaveTaskProfile(one); });
    // Fills the page outside the timed part, so that only the saving is measured.
    prm.SetPrmDefaults();
    const std::string batch = dir + "PRM/a.prm";
    const double prmSave = MillisecondsPerRound(rounds, [&] { prm.SavePrmFile(batch); });

    std::printf("profile list of %d files: %.2f ms per reading (%zu listed)\n", profiles, list,
                tasks.ProfilePaths().size());
    std::printf("LoadTaskProfile: %.3f ms\n", load);
    std::printf("SaveTaskProfile (19 keys written, then loaded): %.2f ms\n", save);
    std::printf("SavePrmFile (21 keys written, then loaded): %.2f ms\n", prmSave);
    std::filesystem::remove_all(dir);
    return 0;
}
