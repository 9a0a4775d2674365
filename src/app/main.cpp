// The program entry: the options, the single-instance guard, the application object, the
// program folder, the main window.
//
// kelvadrun [--headless] [--folder DIR] [--status] [--help] [--version]   (app/ProgramOptions.h)
// Exit status: 0 after an orderly close (also by SIGTERM or SIGINT) and for --help and
// --version; 1 when the program cannot start (another copy runs, no display, no usable
// program folder); 2 for a mistake on the command line. --status ends with the status of its
// report (0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN).
// KELV_EXIT_AFTER_STARTUP=1 in the environment closes the window in order as soon as it is
// ready: the deferred start-up has run and the filled task list has been painted once (used by
// the start-up benchmark and the tests of the program).

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <QtGlobal>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/DisplayStart.h"
#include "app/ErrorReport.h"
#include "app/HeadlessScreen.h"
#include "app/JournalOutput.h"
#include "app/MainWindow.h"
#include "app/ProgramFolder.h"
#include "app/ProgramIcon.h"
#include "app/ProgramOptions.h"
#include "app/QtDialogs.h"
#include "app/QtTranslation.h"
#include "app/ReadyWatch.h"
#include "app/StartUp.h"
#include "app/StatusCommand.h"
#include "scheduler/Protocol.h"
#include "support/Cp1251.h"

namespace {

// Threads of the global pool: at most two share a fill.
constexpr int kPaintThreads = 2;

void Print(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

std::string FileNameOf(const char* path) {
    const std::string text = path ? path : "kelvadrun";
    return text.substr(text.rfind('/') + 1);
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

// Protocol lines on standard output; under systemd with the journal's priority prefixes.
void PrintToStdout(const std::string& cp1251Line, bool journal) {
    Print(stdout, kelv::StandardOutputLine(kelv::Cp1251ToUtf8(cp1251Line), journal));
}

// Headless, a refused start names the lock and the copy that holds it after the message.
int RefusedStart(bool headless, const kelv::InstanceRefusal& refusal) {
    const std::string detail = kelv::RefusalDetailLine(refusal);
    if (headless && !detail.empty()) Print(stderr, detail + "\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // One heap for every thread. Each of the program's few threads (the reads ahead of the
    // protocol and of the task profiles, the toolkit's painters) would otherwise get a heap of
    // its own at its first allocation, and what a thread leaves free there serves no other: the
    // profiles read ahead left about 200 KB that the window could not reuse.
    mallopt(M_ARENA_MAX, 1);
#endif
    kelv::ArmOrderlyClose();  // before anything else: a signal from now on closes in order
    // The command line first: --help, --version and a mistake need no display and make nothing.
    const kelv::ParsedOptions parsed =
        kelv::ParseProgramOptions(std::vector<std::string>(argv, argv + argc));
    const std::string programName = FileNameOf(argc > 0 ? argv[0] : nullptr);
    if (!parsed.error.empty()) {
        Print(stderr, programName + ": " + parsed.error + "\n" + kelv::ProgramUsage(programName));
        return 2;
    }
    const kelv::ProgramOptions& options = parsed.options;
    if (options.help) {
        Print(stdout, kelv::ProgramUsage(programName));
        return 0;
    }
    if (options.version) {
        Print(stdout, kelv::ProgramVersionText());
        return 0;
    }
    // Beside the running copy, without a display, a lock or an application object.
    if (options.status) return kelv::RunStatusCommand(options.folder, stdout);

    const bool headless = options.headless;
    std::unique_ptr<kelv::HeadlessScreen> headlessScreen;
    if (headless) {
        headlessScreen = std::make_unique<kelv::HeadlessScreen>(kelv::TForm1::kNormalWidth,
                                                                kelv::TForm1::kNormalHeight);
        qInstallMessageHandler(HeadlessMessageFilter);
    } else if (!kelv::DisplayIsNamed()) {
        // Without this the toolkit ends the program with an abort and a core dump.
        Print(stderr,
              "kelvadrun: no desktop found (DISPLAY is not set); on a machine without a "
              "desktop start it with --headless\n");
        return 1;
    }
    const char* exitAfterStartUp = std::getenv("KELV_EXIT_AFTER_STARTUP");
    const bool closeAfterStartUp = exitAfterStartUp && std::strcmp(exitAfterStartUp, "1") == 0;

    // A reader of standard output that goes away must not end the program; a started program
    // gets the default back (the starter resets it).
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<kelv::KelvApplication> application;
    {
        // A display that cannot be opened: one line and status 1, not the toolkit's abort.
        kelv::DisplayOpeningGuard guard;
        application = std::make_unique<kelv::KelvApplication>(argc, argv);
    }
    headlessScreen.reset();  // the platform has read it
    kelv::KelvApplication& app = *application;
    // The program runs no work of its own on the global thread pool; the toolkit's raster
    // painter hands every fill taller than about a hundred pixels to it, and would otherwise
    // start a thread per core on the first paint, each costing more than its share of a fill.
    QThreadPool::globalInstance()->setMaxThreadCount(
        std::min(kPaintThreads, QThread::idealThreadCount()));
    kelv::InstallQtRussian(app);
    // The window's icon is the one of the desktop menu (nothing is painted headless).
    if (!headless) app.setWindowIcon(kelv::ProgramIcon());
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
    // A signal closes the window as the user would: exit banner, protocol and settings saved.
    // One that comes while the window is being made waits in the pipe for the event loop. Before
    // the window, it ends the message box of a refused start (nobody may be there to answer it).
    kelv::TForm1* shown = nullptr;
    auto closeInOrder = [&app, &shown] {
        if (shown) {
            shown->close();
        } else if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();  // the toolkit's quit does not end the loop of a box
        }
        app.quit();
    };
    kelv::SignalCloser signalCloser(closeInOrder);

    if (kelv::CloseWasRequested()) return 0;  // a signal before the window: nothing touched
    kelv::InstanceRefusal refusal;
    if (!kelv::CheckSingleInstance(true, kelv::Utf8ToCp1251(executableName), *dialogs, &refusal))
        return RefusedStart(headless, refusal);

    // The taskbar shows the main window's caption, "Запуск 1С в пакетном режиме". The
    // application's display name stays unset: the toolkit would append it to the caption of
    // every dialog on X11 ("About — Запуск 1С в пакетном режиме").

    kelv::ProgramFolderSources sources = kelv::ProcessProgramFolderSources(options.folder);
    sources.executablePath = executablePath;
    const kelv::ProgramFolder folder = kelv::ResolveProgramFolder(sources);
    if (!folder.error.empty()) {
        dialogs->ShowError(folder.error);
        return 1;
    }
    if (kelv::CloseWasRequested()) return 0;
    if (!kelv::CheckFolderInstance(true, kelv::Utf8ToCp1251(executableName), folder.path, *dialogs,
                                   &refusal))
        return RefusedStart(headless, refusal);
    if (kelv::CloseWasRequested()) return 0;
    kelv::TForm1 window(folder.path, *dialogs);
    if (desktopDialogs) desktopDialogs->SetParent(&window);
    if (headless) {
        kelv::Protocol::Observer toStdout;
        toStdout.appended = [journal = kelv::StandardOutputIsJournal()](const std::string& line) {
            PrintToStdout(line, journal);
        };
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
