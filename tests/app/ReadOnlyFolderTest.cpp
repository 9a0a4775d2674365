#include <gtest/gtest.h>

#include <filesystem>

#include "app/MainWindow.h"
#include "scheduler/Protocol.h"
#include "testsupport/ManualClock.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/ReadOnlyMount.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {
namespace {

// A program folder on a drive that accepts no new file: no folder is made, nothing is written,
// no write is reported, and the program runs with its lines in the window.
TEST(ReadOnlyProgramFolder, ProgramRunsAndWritesNothing) {
    EnsureApplication();
    TempFolder folder;
    int code = -1;
    std::string why;
    const bool ran = RunInReadOnlyFolder(
        folder.path(),
        [&] {
            ManualClock clock;
            ScriptedDialogs dialogs;
            {
                TForm1 w(folder.cp1251(), dialogs);
                w.Timer1Timer();
                if (w.protocol().Lines().size() != 3) return 1;
                if (!w.FormCloseQuery()) return 2;
                if (w.protocol().Lines().size() != 5) return 3;
            }
            // The browsers may say that a folder that was never made cannot be entered; no
            // write is ever reported.
            for (const auto& box : dialogs.shown)
                if (box.text.find("Unable to write") != std::string::npos) return 4;
            if (!std::filesystem::is_empty(folder.path())) return 5;
            return 0;
        },
        code, &why);
    if (!ran) GTEST_SKIP() << why;
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace kelv::test
