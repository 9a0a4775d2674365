#pragma once
// The whole program window in a temporary program folder, for window-level tests.
//
//   kelv::test::ProgramFixture p;            // clock at 31.03.2003 09:59:00 (a Monday)
//   p.clock.set("02.04.2003 10:00:00");      // optional, before start()
//   WriteFile(p.folder / "TASK/base1.ini", ...);
//   kelv::TForm1& w = p.start();             // FormCreate and the first tick of Timer1
//   p.tick();                                // one more tick of Timer1
//   EXPECT_THAT(p.protocolLines(), Contains(StartsWith("ЗАПУСК ПРОГРАММЫ")));
//
// The QApplication is made on first use (EnsureApplication) and lives to the end of the test
// program; it is the program's own application object, so an error escaping from an event
// handler is shown through the window's dialogs (ScriptedDialogs records it as "error").

#include <memory>
#include <string>
#include <vector>

#include "ManualClock.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "app/MainWindow.h"

namespace kelv::test {

// Makes the program's application object once per test program (offscreen when no platform is
// chosen); harmless when one exists already.
void EnsureApplication();

struct ProgramFixture {
    ProgramFixture();
    ~ProgramFixture();

    ManualClock clock;
    TempFolder folder;  // the program folder (the window's programDir)
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> window;
    // When true (the default), the QTimer Timer1 is stopped again after every tick that the
    // fixture runs, so that no tick comes from the event loop while the test works. Set it to
    // false to check Timer1's own state.
    bool manualTicks = true;

    // Constructs the window (FormCreate) without the first tick.
    TForm1& create();
    // create() when not yet done, then the first tick of Timer1 (the deferred start-up).
    TForm1& start();
    // One tick of Timer1.
    void tick();
    // Closes the window as the user does (FormCloseQuery) and destroys it.
    void close();

    // The protocol's lines as UTF-8.
    std::vector<std::string> protocolLines() const;
    // Today's protocol file's lines (UTF-8; split at CR LF), empty when there is none.
    std::vector<std::string> protocolFileLines() const;
    // UTF-8 path of today's protocol file.
    std::string protocolFilePath() const;
    // UTF-8 path of the settings file.
    std::string settingsFilePath() const { return folder / "Kelvadrun.ini"; }
};

// A task due at 09:00 on Mondays whose comment alone is far wider than any screen, and settings
// with the window state `modeExecThis`, written into the fixture's program folder.
void WriteLongTask(const ProgramFixture& p, int modeExecThis);

}  // namespace kelv::test
