#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "app/StartUp.h"
#include "support/Cp1251.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {
namespace {

using ::testing::ElementsAre;

class SingleInstance : public ::testing::Test {
  protected:
    TempFolder runtime{"kelv-runtime"};
    ScriptedDialogs dialogs;
    void SetUp() override { setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
};

TEST_F(SingleInstance, SecondCopyUnderTheSameNameIsRefusedWithItsMessage) {
    const std::string name = Ru("Запуск-") + std::to_string(getpid());
    EXPECT_TRUE(CheckSingleInstance(true, name, dialogs));
    EXPECT_FALSE(CheckSingleInstance(true, name, dialogs));
    EXPECT_FALSE(CheckSingleInstance(false, name, dialogs));
    EXPECT_THAT(dialogs.texts("message"), ElementsAre("Одна копия приложения : \"" +
                                                      Cp1251ToUtf8(name) + "\" - уже работает"));
    // The lock file carries the name as the file system spells it.
    EXPECT_TRUE(Exists(runtime / (Cp1251ToUtf8(name) + ".lock")));
    EXPECT_TRUE(CheckSingleInstance(true, name + "-other", dialogs));
}

TEST_F(SingleInstance, LockThatCannotBeMadeSaysSo) {
    const std::string name = "kelv-nolock-" + std::to_string(getpid());
    // A folder where each candidate lock file would go: no lock can be made.
    const std::string fallback = "/tmp/kelvadrun-" + std::to_string(getuid()) + "/";
    std::filesystem::create_directories(runtime / (name + ".lock"));
    std::filesystem::create_directories(fallback + name + ".lock");
    EXPECT_FALSE(CheckSingleInstance(true, name, dialogs));
    std::filesystem::remove(fallback + name + ".lock");
    EXPECT_THAT(dialogs.texts("message"), ElementsAre("Ошибка выделения памяти"));
}

}  // namespace
}  // namespace kelv::test
