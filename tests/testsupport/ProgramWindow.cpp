#include "ProgramWindow.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/ErrorReport.h"
#include "platform/Clock.h"
#include "scheduler/Protocol.h"
#include "support/Cp1251.h"
#include "support/DateTime.h"
#include "support/GeneratedNames.h"

namespace kelv::test {
namespace {

int appArgc = 1;
char appName[] = "kelv-test";
char* appArgv[] = {appName, nullptr};

}  // namespace

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new KelvApplication(appArgc, appArgv);  // lives to the end of the test program
}

ProgramFixture::ProgramFixture() {
    EnsureApplication();
}

ProgramFixture::~ProgramFixture() {
    window.reset();
}

TForm1& ProgramFixture::create() {
    if (!window) {
        window = std::make_unique<TForm1>(folder.cp1251(), dialogs);
        if (manualTicks) window->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    }
    return *window;
}

TForm1& ProgramFixture::start() {
    create();
    tick();
    return *window;
}

void ProgramFixture::tick() {
    create().Timer1Timer();
    if (manualTicks) window->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
}

void ProgramFixture::close() {
    if (!window) return;
    window->close();
    window.reset();
}

std::vector<std::string> ProgramFixture::protocolLines() const {
    std::vector<std::string> out;
    if (!window) return out;
    for (const auto& line : window->protocol().Lines()) out.push_back(Cp1251ToUtf8(line));
    return out;
}

std::string ProgramFixture::protocolFilePath() const {
    return folder / ProgramLogFileName(ShortDateText(Now()));
}

std::vector<std::string> ProgramFixture::protocolFileLines() const {
    std::vector<std::string> out;
    const std::string bytes = ReadFile(protocolFilePath());
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        out.push_back(Cp1251ToUtf8(bytes.substr(start, end - start)));
        start = end + 2;
    }
    return out;
}

void WriteLongTask(const ProgramFixture& p, int modeExecThis) {
    std::filesystem::create_directories(p.folder / "TASK");
    std::filesystem::create_directories(p.folder / "PRM");
    WriteFile(p.folder / "PRM/long.prm",
              "[GENERAL]\r\nOutput=\"" + (p.folder / "ZIP/r.log") + "\"\r\nUnloadData=0\r\n");
    std::string comment;
    for (int i = 0; i < 40; ++i) comment += "Очень длинный комментарий к задаче ";
    WriteFile(
        p.folder / "TASK/long.ini",
        Ru("[COMMON]\r\nComment=" + comment + "\r\nPRM-file=\"" + (p.folder / "PRM/long.prm") +
           "\"\r\nActive=1\r\nControlMode=0\r\n[TIME-EXEC]\r\nTime1=09:00\r\n"));
    WriteFile(p.folder / "Kelvadrun.ini", "[1C]\r\n1C-exe=/bin/true\r\n[COOMON]\r\nModeExecThis=" +
                                              std::to_string(modeExecThis) + "\r\n");
}

}  // namespace kelv::test
