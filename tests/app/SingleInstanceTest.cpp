/*
 * Checks the locks that refuse a second copy of the program, one kept by name and one by program
 * folder. A test plays both copies in one process: the first call takes the lock and holds it, the
 * next is refused, shows its message through the scripted dialogs and fills an InstanceRefusal,
 * from which RefusalDetailLine makes its text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "app/StartUp.h"
#include "platform/SingleInstance.h"
#include "support/Cp1251.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {
namespace {

using ::testing::ElementsAre;

class SingleInstance : public ::testing::Test {
  protected:
    ScriptedDialogs dialogs;
};

TEST_F(SingleInstance, SecondCopyUnderTheSameNameIsRefusedWithItsMessage) {
    // The process id keeps test runs side by side from meeting in the common lock folder.
    const std::string name = Ru("Запуск-") + std::to_string(getpid());
    EXPECT_TRUE(CheckSingleInstance(true, name, dialogs));
    InstanceRefusal refusal;
    EXPECT_FALSE(CheckSingleInstance(true, name, dialogs, &refusal));
    // With false as the first argument the copy is refused just the same but shows nothing: the
    // list below holds one message after two refusals.
    EXPECT_FALSE(CheckSingleInstance(false, name, dialogs));
    EXPECT_THAT(dialogs.texts("message"), ElementsAre("Одна копия приложения : \"" +
                                                      Cp1251ToUtf8(name) + "\" - уже работает"));
    // The lock file carries the name as the file system spells it, and the holder's id.
    const std::string lockFile = NameLockFolder() + "/" + Cp1251ToUtf8(name) + ".lock";
    EXPECT_EQ(refusal.lockFile, lockFile);
    EXPECT_EQ(refusal.processId, getpid());
    EXPECT_EQ(RefusalDetailLine(refusal), "kelvadrun: the running copy holds the lock file " +
                                              lockFile + " (process " + std::to_string(getpid()) +
                                              ")");
    EXPECT_TRUE(CheckSingleInstance(true, name + "-other", dialogs));
}

TEST_F(SingleInstance, SecondCopyOnTheSameFolderIsRefusedWithTheSameMessage) {
    TempFolder folder("kelv-folder-instance");
    // The names "a" and "b" differ, so the folder alone causes the refusal; the message quotes the
    // name of the refused copy.
    EXPECT_TRUE(CheckFolderInstance(true, "a", folder.cp1251(), dialogs));
    InstanceRefusal refusal;
    EXPECT_FALSE(CheckFolderInstance(true, "b", folder.cp1251(), dialogs, &refusal));
    EXPECT_THAT(dialogs.texts("message"),
                ElementsAre("Одна копия приложения : \"b\" - уже работает"));
    EXPECT_EQ(refusal.lockFile, folder / kFolderLockFileName);
}

TEST_F(SingleInstance, LockThatCannotBeMadeSaysSo) {
    const std::string name = "kelv-nolock-" + std::to_string(getpid());
    // A folder where the lock file would go: no lock can be made.
    const std::string inTheWay = NameLockFolder() + "/" + name + ".lock";
    std::filesystem::create_directories(inTheWay);
    InstanceRefusal refusal;
    EXPECT_FALSE(CheckSingleInstance(true, name, dialogs, &refusal));
    std::filesystem::remove(inTheWay);
    EXPECT_THAT(dialogs.texts("message"), ElementsAre("Ошибка выделения памяти"));
    // No holder was found here, so there is no detail to tell.
    EXPECT_EQ(RefusalDetailLine(refusal), "");
}

}  // namespace
}  // namespace kelv::test
