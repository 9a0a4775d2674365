#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scheduler/RunCommandLine.h"
#include "support/Cp1251.h"
#include "testsupport/ScriptedDialogs.h"

namespace kelv::test {
namespace {

using ::testing::ElementsAre;

TEST(RunCommandLine, StartsAProgramWithoutAnyBox) {
    ScriptedDialogs dialogs;
    EXPECT_TRUE(RunCommandLine(true, "\"" + std::string(STANDIN_BIN) + "\" /D /N", 5, dialogs));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(dialogs.beeps.empty());
}

TEST(RunCommandLine, AFailedStartShowsTheMaskedLineAndTheCodeOnlyWhenAsked) {
    ScriptedDialogs dialogs;
    const std::string line = "\"/no/such/1cv7s\" /NAdmin /Psecret";
    EXPECT_FALSE(RunCommandLine(false, line, 5, dialogs));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(RunCommandLine(true, line, 5, dialogs));
    EXPECT_THAT(dialogs.beeps, ElementsAre(BeepKind::Error));
    EXPECT_THAT(dialogs.texts("error"),
                ElementsAre("ОШИБКА ЗАПУСКА : \"/no/such/1cv7s\" /NAdmin /P****  (КодОшибки=2)"));
}

}  // namespace
}  // namespace kelv::test
