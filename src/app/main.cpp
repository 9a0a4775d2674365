// The program entry: the single-instance guard, the application object, the main window.
//
// kelvadrun [--headless]
//   --headless  the same window on Qt's offscreen platform (no desktop needed); protocol lines
//               are also printed on standard output, message boxes on standard error.
// KELV_EXIT_AFTER_STARTUP=1 in the environment closes the window in order as soon as it is
// ready: the deferred start-up has run and the filled task list has been painted once (used by
// the start-up benchmark and the tests of the program).

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/ErrorReport.h"
#include "app/MainWindow.h"
#include "app/QtDialogs.h"
#include "app/ReadyWatch.h"
#include "app/StartUp.h"
#include "scheduler/Protocol.h"
#include "support/Cp1251.h"

namespace {

bool HasArgument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], wanted) == 0) return true;
    return false;
}

// In headless mode standard error carries the texts of the message boxes; two notes of the
// toolkit that say nothing to the user there are left out.
void HeadlessMessageFilter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("does not support propagateSizeHints")) ||
        text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    const QByteArray line = qFormatLogMessage(type, context, text).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

void PrintToStdout(const std::string& cp1251Line) {
    std::string line = kelv::Cp1251ToUtf8(cp1251Line) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool headless = HasArgument(argc, argv, "--headless");
    if (headless) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(HeadlessMessageFilter);
    } else if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
               !std::getenv("QT_QPA_PLATFORM")) {
        // Without this the toolkit ends the program with an abort and a core dump.
        std::fputs(
            "kelvadrun: no desktop found (DISPLAY is not set); on a machine without a "
            "desktop start it with --headless\n",
            stderr);
        return 1;
    }
    const char* exitAfterStartUp = std::getenv("KELV_EXIT_AFTER_STARTUP");
    const bool closeAfterStartUp = exitAfterStartUp && std::strcmp(exitAfterStartUp, "1") == 0;

    // A reader of standard output that goes away must not end the program; a started program
    // gets the default back (the starter resets it).
    std::signal(SIGPIPE, SIG_IGN);

    kelv::KelvApplication app(argc, argv);
    std::unique_ptr<kelv::Dialogs> dialogs;
    kelv::QtDialogs* desktopDialogs = nullptr;
    if (headless) {
        dialogs = std::make_unique<kelv::HeadlessDialogs>();
    } else {
        auto qt = std::make_unique<kelv::QtDialogs>();
        desktopDialogs = qt.get();
        dialogs = std::move(qt);
    }

    const std::string executablePath = QCoreApplication::applicationFilePath().toStdString();
    const std::string executableName = executablePath.substr(executablePath.rfind('/') + 1);
    if (!kelv::CheckSingleInstance(true, kelv::Utf8ToCp1251(executableName), *dialogs)) return 1;

    QGuiApplication::setApplicationDisplayName(QString::fromUtf8("Запуск 1С в пакетном режиме"));

    // A signal closes the window as the user would: exit banner, protocol and settings saved.
    // One that comes while the window is being made waits in the pipe for the event loop.
    kelv::TForm1* shown = nullptr;
    auto closeInOrder = [&app, &shown] {
        if (shown) shown->close();
        app.quit();
    };
    kelv::SignalCloser signalCloser(closeInOrder);

    // Every path of the program is Windows-1251 text: a folder name that it cannot hold would
    // send every file somewhere else.
    const std::string programDir = kelv::ProgramDirOf(executablePath);
    if (kelv::Cp1251ToUtf8(programDir) != executablePath.substr(0, executablePath.rfind('/') + 1)) {
        dialogs->ShowError(kelv::Ru("Имя папки программы содержит знаки вне кодировки "
                                    "Windows-1251 : ") +
                           programDir);
        return 1;
    }
    kelv::TForm1 window(programDir, *dialogs);
    if (desktopDialogs) desktopDialogs->SetParent(&window);
    if (headless) {
        kelv::Protocol::Observer toStdout;
        toStdout.appended = PrintToStdout;
        window.protocol().AddObserver(std::move(toStdout));
    }

    shown = &window;
    kelv::WhenReady(window, [&window, headless, closeAfterStartUp, closeInOrder] {
        // Without a screen nobody looks: nothing is painted from now on.
        if (headless) window.setUpdatesEnabled(false);
        if (closeAfterStartUp) closeInOrder();
    });

    window.show();
    const int status = app.exec();
    if (!window.isHidden()) window.close();
    return status;
}
