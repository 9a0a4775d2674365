// The headless screen as the toolkit's platform takes it, in a program of its own (the
// platform is chosen once per process, when the application object is made).

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {
namespace {

TEST(HeadlessScreen, AMaximisedWindowKeepsTheNormalSizeAndChildrenSeePlainOffscreen) {
    TempFolder output("kelv-headless-screen");
    // Whatever the environment names, the headless mode takes its own screen.
    ChildProcess probe(HEADLESS_SCREEN_PROBE_BIN, {}, {"QT_QPA_PLATFORM=xcb"}, output.path());
    ASSERT_EQ(probe.wait(), 0) << probe.err();
    EXPECT_EQ(probe.out(), "screen 630x470\nmaximised 1 630x470\nplatform offscreen\n")
        << probe.err();
}

}  // namespace
}  // namespace kelv::test
