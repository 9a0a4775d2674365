// The stand-in configurator honours what the program hands over and its environment settings.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "e2e/Process.h"
#include "scheduler/SchedulerFixtures.h"

namespace kelv::test {
namespace {

namespace fs = std::filesystem;

class StandInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(folder / "Z I P");
        WritePrm(prm, {report, unload, copy, true, true});
    }
    bool Run(const std::map<std::string, std::string>& env, bool wait = true) {
        run = std::make_unique<Process>(
            std::vector<std::string>{STANDIN_BIN, "CONFIG", "/D", "/N", "/P", "/@" + prm}, env,
            folder / "out.txt");
        return !wait || run->Wait(std::chrono::seconds(120), &status);
    }
    int64_t Size(const std::string& path) {
        std::error_code ec;
        auto size = fs::file_size(path, ec);
        return ec ? -1 : static_cast<int64_t>(size);
    }

    TempFolder folder{"kelv standin"};
    std::string prm = folder / "a b.prm";
    std::string report = folder / "Z I P/r.log";
    std::string unload = folder / "Z I P/u.zip";
    std::string copy = folder / "Z I P/c.zip";
    std::unique_ptr<Process> run;
    int status = -1;
};

TEST_F(StandInTest, WritesTheReportAndTheArchivesTheBatchFileAsksFor) {
    ASSERT_TRUE(Run({{"FAKE1C_RECORD", folder / "args.txt"}, {"FAKE1C_ARCHIVE_BYTES", "1000"}}));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Size(unload), 1000);
    EXPECT_EQ(Size(copy), 1000);
    EXPECT_NE(ReadFile(report).find("Done."), std::string::npos);
    EXPECT_EQ(ReadFile(folder / "args.txt"), "CONFIG\n/D\n/N\n/P\n/@" + prm + "\n\n");

    WritePrm(prm, {report, unload + "2", copy + "2", true, false});  // SaveData=0
    ASSERT_TRUE(Run({}));
    EXPECT_GT(Size(unload + "2"), 0);
    EXPECT_EQ(Size(copy + "2"), -1);
}

TEST_F(StandInTest, CanWriteNothing) {
    ASSERT_TRUE(Run({{"FAKE1C_WRITE_NOTHING", "1"}}));
    EXPECT_FALSE(Exists(unload) || Exists(copy) || Exists(report));
}

TEST_F(StandInTest, CanStartTheArchivesEmptyAndLetThemGrow) {
    // The empty archive is seen only when this test looks within the growing time; a machine
    // too busy to look in time gets another try.
    bool seenEmpty = false;
    for (int attempt = 0; attempt < 5 && !seenEmpty; ++attempt) {
        fs::remove(unload);
        fs::remove(copy);
        fs::remove(report);
        Run({{"FAKE1C_GROW_MS", "1500"}}, false);
        // The archive appears after the last look that missed it; looked at within a second
        // of that look, it must still be empty.
        auto missed = std::chrono::steady_clock::now();
        const auto limit = missed + std::chrono::seconds(120);
        while (!Exists(unload) && std::chrono::steady_clock::now() < limit) {
            missed = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(Exists(unload));
        const bool empty = Size(unload) == 0 && !Exists(report);
        const bool inTime = std::chrono::steady_clock::now() - missed < std::chrono::seconds(1);
        ASSERT_TRUE(run->Wait(std::chrono::seconds(120), &status));
        EXPECT_EQ(Size(unload), 4096);
        EXPECT_TRUE(Exists(report));
        // Seen filled although looked at in time: the archive was never empty.
        EXPECT_TRUE(empty || !inTime) << "attempt " << attempt;
        seenEmpty = empty;
    }
    EXPECT_TRUE(seenEmpty);
}

TEST_F(StandInTest, TheTestRunWithoutABatchFileOnlyRecords) {
    run = std::make_unique<Process>(
        std::vector<std::string>{STANDIN_BIN, "/D", "/N"},
        std::map<std::string, std::string>{{"FAKE1C_RECORD", folder / "args.txt"}},
        folder / "out.txt");
    ASSERT_TRUE(run->Wait(std::chrono::seconds(120), &status));
    EXPECT_EQ(ReadFile(folder / "args.txt"), "/D\n/N\n\n");
    EXPECT_FALSE(Exists(unload));
}

}  // namespace
}  // namespace kelv::test
