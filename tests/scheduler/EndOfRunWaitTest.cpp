/*
 * Checks RunHasEnded, which decides from a control mode and two archive paths whether the wait for
 * a run is over and appends protocol lines for what it found. The first test runs a table of modes
 * against full, empty, absent and folder paths; the second lets one archive grow between calls. An
 * archive counts once it is a file with at least one byte, and a false answer must leave the line
 * list untouched.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "scheduler/EndOfRunWait.h"
#include "scheduler/SchedulerFixtures.h"

namespace kelv::test {
namespace {

std::string Line(const std::string& size, const std::string& path) {
    return "Окончание ожидания. Размер файла=" + size + "  -> " + path;
}

TEST(RunHasEnded, AppliesEachControlMode) {
    TempFolder folder;
    const std::string full = folder / "full.zip", empty = folder / "empty.zip",
                      none = folder / "none.zip";
    WriteFile(full, "12345");
    WriteFile(empty, "");
    std::filesystem::create_directory(folder / "dir.zip");
    struct Case {
        int mode;
        std::string unload, copy;
        bool ended;
        std::vector<std::string> lines;
    };
    // Mode 1 looks at the unload archive, mode 2 at the copy, mode 3 takes either, mode 4 needs
    // both. With {3, full, full} both are found, so two lines come back; with {4, full, empty}
    // nothing is written, although one archive is there. Two blank names end the wait at once.
    const std::vector<Case> cases = {
        {1, full, none, true, {Line("5", full)}},
        {1, empty, full, false, {}},
        {1, none, full, false, {}},
        {1, "", full, false, {}},  // names no unload archive: waits until closed
        {2, none, full, true, {Line("5", full)}},
        {2, full, empty, false, {}},
        {3, none, full, true, {Line("5", full)}},
        {3, full, full, true, {Line("5", full), Line("5", full)}},
        {3, empty, none, false, {}},
        {4, full, empty, false, {}},
        {4, full, full, true, {Line("5", full), Line("5", full)}},
        {7, full, none, false, {}},  // above 4 behaves as 4
        {7, full, full, true, {Line("5", full), Line("5", full)}},
        {1, "  ", "", true, {"Окончание ожидания. Не указаны имена файлов"}},
        {1, folder / "dir.zip", "", false, {}},
        {3, "  " + full + "  ", none, true, {Line("5", full)}},  // paths are trimmed
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        EXPECT_EQ(RunHasEnded(c.mode, c.unload, c.copy, lines), c.ended)
            << c.mode << " " << c.unload << " " << c.copy;
        std::vector<std::string> utf8;
        // The lines come back in Windows-1251, while the expected texts are UTF-8 literals.
        for (const auto& l : lines) utf8.push_back(Cp1251ToUtf8(l));
        EXPECT_EQ(utf8, c.lines) << c.mode << " " << c.unload << " " << c.copy;
    }
}

TEST(RunHasEnded, EndsOnTheFirstCheckThatSeesAGrownArchive) {
    TempFolder folder;
    const std::string unload = folder / "u.zip";
    std::vector<std::string> lines;
    EXPECT_FALSE(RunHasEnded(1, unload, "", lines));
    WriteFile(unload, "");
    EXPECT_FALSE(RunHasEnded(1, unload, "", lines));
    WriteFile(unload, std::string(5 * 1024 * 1024, 'z'));
    EXPECT_TRUE(RunHasEnded(1, unload, "", lines));
    // The three calls share one list, so a single line also proves that the two earlier answers
    // added nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Cp1251ToUtf8(lines[0]), Line("5242880", unload));
}

}  // namespace
}  // namespace kelv::test
