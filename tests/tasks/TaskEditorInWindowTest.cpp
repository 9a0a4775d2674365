// The editor pages inside the main window: where the start-up points them, and a refused
// write shown once although the window has its own error handler around every event.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include "app/MainWindow.h"
#include "platform/widgets/FolderListBox.h"
#include "prm/ui/PrmEditorPage.h"
#include "tasks/ui/TaskEditorPage.h"
#include "testsupport/EditorTestHelpers.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/ReadOnlyFile.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

using ::testing::ElementsAre;

TEST(EditorsInWindow, StartUpPointsBothPagesAtTheProgramFolders) {
    ProgramFixture p;
    // The folder and the profile must be there before start(), since the page is expected to list
    // them without any further call.
    MakeFolder(p.folder / "TASK");
    WriteFile(p.folder / "TASK/Buh.ini", "[COMMON]\r\nActive=1\r\n");
    TForm1& w = p.start();
    EXPECT_EQ(w.taskEditorPage().ProfilePaths(),
              std::vector<std::string>{p.folder.cp1251() + "TASK/Buh.ini"});
    EXPECT_EQ(control<FolderListBox>(w.prmEditorPage(), "DirectoryListBox1").Folder(),
              p.folder.cp1251() + "PRM/");
    EXPECT_TRUE(p.dialogs.shown.empty());
}

TEST(EditorsInWindow, RefusedSaveIsShownOnce) {
    ProgramFixture p;
    MakeFolder(p.folder / "TASK");
    WriteFile(p.folder / "TASK/Buh.ini", "[COMMON]\r\nComment=old\r\n");
    TForm1& w = p.start();
    w.show();
    TaskEditorPage& page = w.taskEditorPage();
    control<QTabWidget>(w, "TN1").setCurrentIndex(1);
    ASSERT_TRUE(ClickEntry(control<QListWidget>(page, "ListFiles55"), "Buh.ini"));
    click(page, "SB_Edit55");
    control<QLineEdit>(page, "EditComment55").setText(QStringLiteral("new"));
    // The file turns read-only only after the profile has been loaded and changed, so the refusal
    // can come from the save alone. It stays so until the end of the test.
    ReadOnlyMountHere readOnly(p.folder / "TASK/Buh.ini");
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    click(page, "SB_Save55");
    // ElementsAre with one element also fails on a second box, which would appear if both the page
    // and the window's own handler reported the same error.
    EXPECT_THAT(p.dialogs.texts("error"),
                ElementsAre("Unable to write to " + p.folder / "TASK/Buh.ini"));
    // The refused write must leave the old bytes whole, neither cut short nor partly replaced.
    EXPECT_EQ(ReadFile(p.folder / "TASK/Buh.ini"), "[COMMON]\r\nComment=old\r\n");
}

}  // namespace
}  // namespace kelv::test
