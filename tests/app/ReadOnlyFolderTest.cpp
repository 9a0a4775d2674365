#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/MainWindow.h"
#include "scheduler/Protocol.h"
#include "testsupport/ManualClock.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/ReadOnlyFile.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {
namespace {

// A program folder on a drive that accepts no new file: no folder is made, nothing is written,
// no write is reported, and the program runs with its lines in the window.
TEST(ReadOnlyProgramFolder, ProgramRunsAndWritesNothing) {
    EnsureApplication();
    TempFolder folder;
    ReadOnlyMountHere readOnly(folder.path());
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    ManualClock clock;
    ScriptedDialogs dialogs;
    {
        TForm1 w(folder.cp1251(), dialogs);
        w.Timer1Timer();
        EXPECT_EQ(w.protocol().Lines().size(), 3u);
        EXPECT_TRUE(w.FormCloseQuery());
        EXPECT_EQ(w.protocol().Lines().size(), 5u);
    }
    // The browsers may say that a folder that was never made cannot be entered; no write is
    // ever reported.
    for (const auto& box : dialogs.shown)
        EXPECT_THAT(box.text, ::testing::Not(::testing::HasSubstr("Unable to write")));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// One line saved by a protocol of `folder`; the number of saves its observers heard.
int SavesHeardOfOneLine(const TempFolder& folder, bool& failed) {
    int saves = 0;
    Protocol protocol(folder.cp1251());
    Protocol::Observer observer;
    observer.saved = [&saves](const std::string&) { ++saves; };
    protocol.AddObserver(observer);
    protocol.Append("line");
    protocol.Save();
    failed = protocol.LastSaveFailed() || !protocol.LastSaveError().empty();
    return saves;
}

// The protocol's save on such a drive: passed over in silence, as a refused probe of the drive
// makes it, not told as a failed write; on a drive that takes files the same save writes them.
TEST(ReadOnlyProgramFolder, ProtocolSaveIsPassedOverInSilence) {
    ManualClock clock;
    TempFolder folder;
    bool failed = true;
    {
        ReadOnlyMountHere readOnly(folder.path());
        if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
        EXPECT_EQ(SavesHeardOfOneLine(folder, failed), 0);
        EXPECT_FALSE(failed);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
    EXPECT_EQ(SavesHeardOfOneLine(folder, failed), 1);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace kelv::test
