/*
 * Checks the store of launch dates that could not be written into their profiles at the start.
 * Keep holds one date per profile, and WriteAgain tries to write what is held, dropping an entry
 * once it has landed or its profile is gone. A late write leaves one line in the protocol, a
 * failed attempt leaves none. The fixture provides a real profile file, because the outcome
 * depends on what the file system allows.
 */
#include "scheduler/PendingLaunchDates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "scheduler/Protocol.h"
#include "scheduler/SchedulerFixtures.h"
#include "support/Cp1251.h"
#include "tasks/TaskProfile.h"
#include "testsupport/ManualClock.h"
#include "testsupport/ReadOnlyFile.h"

namespace kelv::test {
namespace {

using ::testing::ElementsAre;

class PendingLaunchDatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(folder / "TASK");
        ProfileSpec spec;
        spec.times = {{1, "10:00"}};
        WriteProfile(profile, spec);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& l : protocol.Lines()) out.push_back(Cp1251ToUtf8(l));
        return out;
    }

    TempFolder folder;
    ManualClock clock{"31.03.2003 10:00:00"};
    std::string profile = folder / "TASK/a.ini";
    Protocol protocol{folder.cp1251()};
    PendingLaunchDates pending;
};

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST_F(PendingLaunchDatesTest, ADateIsWrittenAgainUntilItLands) {
    pending.Keep(profile, "30.03.2003");
    pending.Keep(profile, "31.03.2003");  // the newer start replaces the older
    EXPECT_TRUE(pending.Holds(profile, "31.03.2003"));
    EXPECT_FALSE(pending.Holds(profile, "30.03.2003"));
    {
        // The mount lasts for this block only, so the attempts inside fail and the one after it
        // can succeed. Both failures must keep the date and stay out of the protocol.
        ReadOnlyMountHere readOnly(folder / "TASK");
        if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
        pending.WriteAgain(protocol);
        pending.WriteAgain(protocol);
        EXPECT_TRUE(pending.Holds(profile, "31.03.2003"));
        EXPECT_EQ(profile::ReadDateLastExec(profile), "");
        EXPECT_TRUE(protocol.Lines().empty());
    }
    clock.set("31.03.2003 10:07:00");
    // The line carries two times: the date of the start that was kept, and 10:07:00, when the
    // write succeeded.
    pending.WriteAgain(protocol);
    EXPECT_TRUE(pending.Empty());
    EXPECT_EQ(profile::ReadDateLastExec(profile), "31.03.2003");
    EXPECT_THAT(Lines(), ElementsAre("Флаг запуска записан позднее : 31.03.2003  "
                                     "(31.03.2003 10:07:00)  " +
                                     profile));
    pending.WriteAgain(protocol);
    EXPECT_EQ(protocol.Lines().size(), 1u);
}
#endif

TEST_F(PendingLaunchDatesTest, AProfileThatIsGoneIsNotMadeAnew) {
    pending.Keep(profile, "31.03.2003");
    // A plain write would create the file again with nothing but the date in it, so the entry has
    // to be dropped instead.
    std::filesystem::remove(profile);
    pending.WriteAgain(protocol);
    EXPECT_TRUE(pending.Empty());
    EXPECT_FALSE(std::filesystem::exists(profile));
    EXPECT_TRUE(protocol.Lines().empty());
}

}  // namespace
}  // namespace kelv::test
