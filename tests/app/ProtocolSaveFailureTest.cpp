// A protocol save that the file system refuses: one line on standard error, the status strip
// shows it until a save succeeds, and every line reaches the file with that save.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>

#include "platform/widgets/TextCodec.h"
#include "scheduler/Protocol.h"
#include "support/Cp1251.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/ReadOnlyFile.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

TEST(ProtocolSaveFailure, SaysSoOnceAndKeepsTheLinesForTheNextSave) {
    ProgramFixture p;
    TForm1& w = p.start();
    auto& label = control<QLabel>(w, "LabelProtocolError");
    EXPECT_TRUE(label.isHidden());
    ASSERT_FALSE(p.protocolFileLines().empty());  // the start-up saved it
    {
        // The file's folder takes new files, but the file itself refuses to be replaced.
        ReadOnlyMountHere readOnly(p.protocolFilePath());
        if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
        testing::internal::CaptureStderr();
        w.protocol().Append(Ru("первая"));
        w.protocol().Save();
        w.protocol().Append(Ru("вторая"));
        w.protocol().Save();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_THAT(err, StartsWith("kelvadrun: the protocol was not saved: Unable to write to " +
                                    p.protocolFilePath()));
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(label.isHidden());
        EXPECT_THAT(FromQt(label.text()), StartsWith(Ru("Протокол не сохранён : Unable to write")));
        EXPECT_THAT(p.protocolFileLines(), Not(Contains("первая")));
    }
    w.protocol().Save();
    EXPECT_TRUE(label.isHidden());
    EXPECT_THAT(p.protocolFileLines(), Contains("первая"));
    EXPECT_THAT(p.protocolFileLines(), Contains("вторая"));
}

}  // namespace
}  // namespace kelv::test
