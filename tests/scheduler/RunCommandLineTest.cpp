/*
 * Starts command lines for real through RunCommandLine and looks at what the user would get to
 * see. ScriptedDialogs collects the boxes and beeps, so a silent start and a reported failure can
 * be told apart. The failing cases use a path that doesn't exist and check that the password is
 * masked in the box.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/ChildProcess.h"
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
    // Nobody waits for the test run; the ticks reap it, so no zombie stays.
    for (int i = 0; i < 3000 && LeftChildCount() > 0; ++i) {
        // At most 3000 rounds of 10 ms, about 30 seconds, so a child that never ends fails the
        // test and doesn't hang it.
        ReapLeftChildren();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(LeftChildCount(), 0u);
    siginfo_t info{};
    const bool zombie = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid;
    EXPECT_FALSE(zombie);
}

TEST(RunCommandLine, AFailedStartShowsTheMaskedLineAndTheCodeOnlyWhenAsked) {
    ScriptedDialogs dialogs;
    const std::string line = "\"/no/such/1cv7s\" /NAdmin /Psecret";
    EXPECT_FALSE(RunCommandLine(false, line, 5, dialogs));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(RunCommandLine(true, line, 5, dialogs));
    EXPECT_THAT(dialogs.beeps, ElementsAre(BeepKind::Error));
    // Code 2 is ENOENT, no such file. The call before it, with false as first argument, failed in
    // the same way without a box or beep.
    EXPECT_THAT(dialogs.texts("error"),
                ElementsAre("ОШИБКА ЗАПУСКА : \"/no/such/1cv7s\" /NAdmin /P****  (КодОшибки=2)"));
}

TEST(RunCommandLine, NoQuotingFormShowsThePasswordInTheBox) {
    // Quotes around the whole argument, quotes after the slash, an escaped quote that must not
    // open a quoted part, and one inside the password. The mask has to reach the end of the line,
    // or a rest such as " ret" would stand before the code.
    const char* forms[] = {"\"/Psec ret\"", "/\"Psec ret\"", "/N\\\"Admin /Psec",
                           "/P\"sec\\\"ret x\""};
    for (const char* form : forms) {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(RunCommandLine(true, std::string("\"/no/such/1cv7s\" ") + form, 5, dialogs));
        ASSERT_EQ(dialogs.texts("error").size(), 1u) << form;
        const std::string text = dialogs.texts("error")[0];
        EXPECT_EQ(text.find("sec"), std::string::npos) << text;
        EXPECT_NE(text.find("/P****  (КодОшибки=2)"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace kelv::test
