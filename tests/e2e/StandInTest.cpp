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
        return !wait || run->Wait(std::chrono::seconds(20), &status);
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
    Run({{"FAKE1C_GROW_MS", "1500"}}, false);
    ASSERT_TRUE(WaitFor([&] { return Exists(unload); }, std::chrono::seconds(10)));
    EXPECT_EQ(Size(unload), 0);
    EXPECT_FALSE(Exists(report));
    ASSERT_TRUE(run->Wait(std::chrono::seconds(20), &status));
    EXPECT_EQ(Size(unload), 4096);
    EXPECT_TRUE(Exists(report));
}

TEST_F(StandInTest, TheTestRunWithoutABatchFileOnlyRecords) {
    run = std::make_unique<Process>(
        std::vector<std::string>{STANDIN_BIN, "/D", "/N"},
        std::map<std::string, std::string>{{"FAKE1C_RECORD", folder / "args.txt"}},
        folder / "out.txt");
    ASSERT_TRUE(run->Wait(std::chrono::seconds(20), &status));
    EXPECT_EQ(ReadFile(folder / "args.txt"), "/D\n/N\n\n");
    EXPECT_FALSE(Exists(unload));
}

}  // namespace
}  // namespace kelv::test
