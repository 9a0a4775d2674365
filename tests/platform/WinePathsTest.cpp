/*
 * Checks the translation between Windows paths and native ones through a wine prefix, whose
 * dosdevices folder maps each drive letter to a folder by a link. The fixture builds such a prefix
 * on disk, and a WinePaths object made on it is run over tables of cases in both directions, then
 * over a round trip. An empty result means that the path has no form on the other side. WinePaths
 * works in Windows-1251, so cases written in UTF-8 are converted on the way in and out.
 */
#include "platform/WinePaths.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/Cp1251.h"
#include "support/Files.h"
#include "testsupport/TempFolder.h"

namespace kelv {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Resolves links and drops a trailing separator; a path that cannot be resolved comes back
// unchanged. PATH_MAX is the buffer size that realpath requires.
std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// A prefix as wine makes it, with the links of an administrator's own: c: the prefix's
// drive_c (a relative link), d: a folder elsewhere (an absolute link), e: a link to nothing,
// z: the root. The folder name holds a blank, as "Program Files" does.
class WinePathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Expected paths are built from root_, while WinePaths gives paths with links resolved, so
        // a scratch folder reached through a link would not match unless resolved first. path()
        // ends in a separator, which this also removes before "/data" and the like are added.
        root_ = RealPath(folder_.path());
        prefix_ = root_ + "/wine prefix";
        driveC_ = prefix_ + "/drive_c";
        driveD_ = root_ + "/data";
        fs::create_directories(driveC_ + "/Kelvadrun/PRM");
        fs::create_directories(driveC_ + "/Kelvadrun/ZIP");
        fs::create_directories(driveC_ + "/Program Files/1Cv77/BIN");
        fs::create_directories(driveD_ + "/" + "Базы");
        fs::create_directories(prefix_ + "/dosdevices");
        // Only names are looked up, so empty files are enough.
        test::WriteFile(driveC_ + "/Kelvadrun/PRM/buh.prm", "");
        test::WriteFile(driveD_ + "/Базы/Архив.zip", "");
        // A relative link is read from the folder that holds it, so from dosdevices this leads to
        // the prefix's own drive_c.
        fs::create_directory_symlink("../drive_c", prefix_ + "/dosdevices/c:");
        fs::create_directory_symlink(driveD_, prefix_ + "/dosdevices/d:");
        // The target is never created; making a link does not check that it exists.
        fs::create_directory_symlink(root_ + "/missing", prefix_ + "/dosdevices/e:");
        fs::create_directory_symlink("/", prefix_ + "/dosdevices/z:");
    }

    TempFolder folder_{"wine paths"};
    std::string root_, prefix_, driveC_, driveD_;
};

// Windows-1251 in, Windows-1251 out; the cases are written in UTF-8.
std::optional<std::string> Native(const WinePaths& paths, const std::string& utf8) {
    // Converts the case to Windows-1251 for the call and the answer back to UTF-8, passing an
    // empty answer through as it is.
    const auto native = paths.ToNative(Ru(utf8));
    return native ? std::optional<std::string>(Cp1251ToUtf8(*native)) : std::nullopt;
}
std::optional<std::string> Windows(const WinePaths& paths, const std::string& utf8) {
    const auto windows = paths.ToWindows(Ru(utf8));
    return windows ? std::optional<std::string>(Cp1251ToUtf8(*windows)) : std::nullopt;
}

TEST_F(WinePathsTest, MapsWindowsPathsToNativeOnes) {
    const WinePaths paths(Utf8ToCp1251(prefix_));
    const std::string c = driveC_;
    struct Case {
        std::string windows;
        std::optional<std::string> native;
    };
    // Each part is looked up on disk without regard to case and takes the spelling found there;
    // only the last part may be missing, and then stays as written. So for
    // C:\kelvadrun\zip\New.Zip the link gives drive_c, the folders become Kelvadrun and ZIP, and
    // New.Zip is kept. Paths with a single or double leading backslash but no letter have no drive
    // to start from and give nothing, while native and relative ones pass through with backslashes
    // turned into slashes.
    const Case cases[] = {
        {"C:\\Kelvadrun\\PRM\\buh.prm", c + "/Kelvadrun/PRM/buh.prm"},
        {"C:\\KELVADRUN\\PRM\\Buh.prm", c + "/Kelvadrun/PRM/buh.prm"},  // case, as wine
        {"c:/kelvadrun/prm/BUH.PRM", c + "/Kelvadrun/PRM/buh.prm"},
        {"C:\\Kelvadrun\\ZIP\\new.zip", c + "/Kelvadrun/ZIP/new.zip"},  // a file to come
        {"C:\\kelvadrun\\zip\\New.Zip", c + "/Kelvadrun/ZIP/New.Zip"},  // kept as written
        {"C:\\PROGRAM FILES\\1cv77\\bin\\1cv7s.exe", c + "/Program Files/1Cv77/BIN/1cv7s.exe"},
        {"C:\\Kelvadrun\\ZIP\\", c + "/Kelvadrun/ZIP/"},  // trailing separator kept
        {"C:\\Kelvadrun\\ZIP\\\\", c + "/Kelvadrun/ZIP/"},
        {"C:\\Kelvadrun\\\\PRM\\.\\buh.prm", c + "/Kelvadrun/PRM/buh.prm"},
        {"C:\\Kelvadrun\\PRM\\..\\ZIP\\a.zip", c + "/Kelvadrun/ZIP/a.zip"},
        {"C:\\..\\..\\Kelvadrun\\PRM\\buh.prm", c + "/Kelvadrun/PRM/buh.prm"},  // not above C:
        {"C:\\", c + "/"},
        {"C:", c + "/"},
        {"C:Kelvadrun", c + "/Kelvadrun"},
        {"d:\\базы\\АРХИВ.ZIP", driveD_ + "/Базы/Архив.zip"},  // Russian letters too
        {"Z:" + root_ + "/data/Базы/x.zip", driveD_ + "/Базы/x.zip"},
        {"z:\\", "/"},
        {"C:\\Kelvadrun\\NoSuch\\a.zip", std::nullopt},        // a folder that is not there
        {"C:\\Kelvadrun\\PRM\\buh.prm\\a.zip", std::nullopt},  // a file is no folder
        {"Q:\\a.zip", std::nullopt},                           // no link for the letter
        {"E:\\a.zip", std::nullopt},                           // a link to nothing
        {"\\\\server\\share\\a.zip", std::nullopt},
        {"\\Kelvadrun\\a.zip", std::nullopt},
        {"/already/native/a.zip", "/already/native/a.zip"},
        {"relative\\a.zip", "relative/a.zip"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Native(paths, k.windows), k.native) << k.windows;
    }
}

TEST_F(WinePathsTest, MapsNativePathsToTheLongestDrive) {
    // The trailing separator is deliberate here: the other tests give the prefix without one, and
    // both forms have to work.
    const WinePaths paths(Utf8ToCp1251(prefix_ + "/"));
    const std::string c = driveC_;
    struct Case {
        std::string native;
        std::optional<std::string> windows;
    };
    // Everything lies under z:, the root, so a file in drive_c fits two drives; C: wins because
    // its folder is the longer match. What fits no other drive falls to Z:. The path need not
    // exist, as the "No Such" case shows.
    const Case cases[] = {
        {c + "/Kelvadrun/ZIP/a.zip", "C:\\Kelvadrun\\ZIP\\a.zip"},
        {c + "/Kelvadrun/ZIP/", "C:\\Kelvadrun\\ZIP\\"},
        {c, "C:\\"},
        {c + "/", "C:\\"},
        {c + "/Kelvadrun/PRM/../ZIP/./a.zip", "C:\\Kelvadrun\\ZIP\\a.zip"},
        {c + "/Kelvadrun/No Such/a.zip", "C:\\Kelvadrun\\No Such\\a.zip"},
        {prefix_ + "/dosdevices/c:/Kelvadrun/x.zip", "C:\\Kelvadrun\\x.zip"},  // links resolved
        {driveD_ + "/Базы/Архив.zip", "D:\\Базы\\Архив.zip"},
        {root_ + "/other/a.zip", "Z:" + fs::path(root_).string() + "/other/a.zip"},
        {"/", "Z:\\"},
        {"C:\\already\\windows.zip", "C:\\already\\windows.zip"},
        {"relative/a.zip", "relative\\a.zip"},
    };
    // Taken by copy because the expected text is changed: root_ goes into the Z: case with native
    // slashes, so with a root_ of /tmp/x the expected Z:/tmp/x/other/a.zip becomes
    // Z:\tmp\x\other\a.zip.
    for (auto k : cases) {
        if (k.windows && k.windows->rfind("Z:", 0) == 0) {
            for (char& ch : *k.windows) {
                if (ch == '/') ch = '\\';
            }
        }
        EXPECT_EQ(Windows(paths, k.native), k.windows) << k.native;
    }
}

TEST_F(WinePathsTest, WithoutZOnlyTheMappedFoldersHaveAWindowsForm) {
    // Removed before WinePaths is built, so the object never sees a link for z:.
    fs::remove(prefix_ + "/dosdevices/z:");
    const WinePaths paths(Utf8ToCp1251(prefix_));
    EXPECT_EQ(Windows(paths, driveC_ + "/a.zip"), "C:\\a.zip");
    // This folder is outside both drive_c and the d: folder, and without z: no drive covers it.
    EXPECT_EQ(Windows(paths, root_ + "/other/a.zip"), std::nullopt);
    EXPECT_EQ(Native(paths, "Z:\\tmp"), std::nullopt);
}

TEST_F(WinePathsTest, BothWaysMeetAgain) {
    const WinePaths paths(Utf8ToCp1251(prefix_));
    // The cases are spelled as on disk: ToNative corrects the case of names, so any other spelling
    // would not come back the same. One case ends in a separator, which has to survive both ways.
    for (const std::string windows : {"C:\\Kelvadrun\\PRM\\buh.prm", "C:\\Kelvadrun\\ZIP\\",
                                      "D:\\Базы\\Архив.zip", "C:\\Program Files\\1Cv77\\BIN"}) {
        const auto native = paths.ToNative(Ru(windows));
        ASSERT_TRUE(native) << windows;
        const auto back = paths.ToWindows(*native);
        ASSERT_TRUE(back) << windows;
        EXPECT_EQ(Cp1251ToUtf8(*back), windows);
    }
}

TEST(WinePaths, AnEmptyPrefixIsTheDefaultOne) {
    TempFolder home;
    const char* old = std::getenv("HOME");
    // Copied at once, since the setenv below may invalidate the text that getenv pointed to.
    const std::string saved = old ? old : "";
    setenv("HOME", home.path().c_str(), 1);
    const WinePaths paths("");
    // The scratch home is empty, so the default prefix is worked out from HOME without having to
    // exist.
    EXPECT_EQ(Cp1251ToUtf8(paths.Prefix()), home.path() + ".wine");
    setenv("HOME", saved.c_str(), 1);
}

// A letter followed by a colon is enough, with or without a path after it; a digit does not count
// as a drive, and the empty string is a plain no.
TEST(HasDriveLetter, TellsWindowsPathsFromNativeOnes) {
    EXPECT_TRUE(HasDriveLetter("C:\\a"));
    EXPECT_TRUE(HasDriveLetter("z:/a"));
    EXPECT_TRUE(HasDriveLetter("C:"));
    EXPECT_FALSE(HasDriveLetter("/home/a"));
    EXPECT_FALSE(HasDriveLetter("1:\\a"));
    EXPECT_FALSE(HasDriveLetter("\\\\server\\a"));
    EXPECT_FALSE(HasDriveLetter(""));
}

}  // namespace
}  // namespace kelv
