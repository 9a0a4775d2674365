/*
 * Runs the path and file helpers against real files in a scratch folder, or against literal paths
 * where the text alone decides the answer. Tests that touch the disk plant files with WriteBytes
 * and compare what a helper returns with what the folder then holds. State builds up within a
 * test, so the order of its lines matters: a file written for one check is what changes the next
 * answer. ScratchFolder is itself under test, since its cleanup has to cope with deep trees.
 */
#include "support/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "support/Cp1251.h"
#include "support/FileError.h"

namespace kelv {
namespace {

using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

// Searching from position 0 backwards can match at the front alone, so this is a starts-with test
// that also catches numbered names such as ~!789-1.~~~. It looks at one level and does not enter
// subfolders.
bool ProbeLeftIn(const std::string& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().filename().string().rfind("~!789", 0) == 0) return true;
    }
    return false;
}

TEST(DriveIsWritable, BlankPathsAreFalse) {
    EXPECT_FALSE(DriveIsWritable(""));
    EXPECT_FALSE(DriveIsWritable("    "));
}

TEST(DriveIsWritable, ProbesTheNearestExistingFolderAndLeavesNothing) {
    ScratchFolder dir;
    EXPECT_TRUE(DriveIsWritable(dir / "a.ini"));
    // Neither missing nor deeper exists, so the probe has to climb to the scratch folder, which is
    // where ProbeLeftIn looks. That check must come before ~!789.~~~ is planted below, or it would
    // find the planted file.
    EXPECT_TRUE(DriveIsWritable(dir / "missing/deeper/a.ini"));
    EXPECT_TRUE(DriveIsWritable(dir.path()));
    EXPECT_FALSE(ProbeLeftIn(dir.path()));
    // A probe file left behind earlier does not block the test and is not removed.
    WriteBytes(dir / "~!789.~~~", "old");
    EXPECT_TRUE(DriveIsWritable(dir / "a.ini"));
    EXPECT_EQ(ReadBytes(dir / "~!789.~~~"), "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "~!789-1.~~~"));
}

TEST(SafeFileName, ReplacesUnsafeCharacters) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", "_"},        {"   ", "_"},          {" a b:c ", "a_b_c"},
        {"x<y>", "x<y>"}, {"*/:?\\|", "______"}, {"a\"b", "a\"b"},
        {"a-b", "a-b"},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.in), c.out) << c.in;
}

TEST(UniqueFileName, NumbersBeforeTheExtension) {
    ScratchFolder dir;
    const std::string ini = dir / "Kelvtask.ini";
    EXPECT_EQ(UniqueFileName(ini), ini);
    WriteBytes(ini, "");
    EXPECT_EQ(UniqueFileName(ini), dir / "Kelvtask-1.ini");
    WriteBytes(dir / "Kelvtask-1.ini", "");
    EXPECT_EQ(UniqueFileName(ini), dir / "Kelvtask-2.ini");
    WriteBytes(dir / "Kelvtask-3.ini", "");
    // Numbers 1 and 3 are taken, so the answer is the first gap, 2, and not one past the highest.
    // UniqueFileName reserves nothing: the caller has to create the file before asking for another
    // name.
    EXPECT_EQ(UniqueFileName(ini), dir / "Kelvtask-2.ini");

    WriteBytes(dir / "README", "");
    EXPECT_EQ(UniqueFileName(dir / "README"), dir / "README-1");
    WriteBytes(dir / "base.tar.gz", "");
    EXPECT_EQ(UniqueFileName(dir / "base.tar.gz"), dir / "base.tar-1.gz");
    WriteBytes(dir / "~!789.~~~", "");
    EXPECT_EQ(UniqueFileName(dir / "~!789.~~~"), dir / "~!789-1.~~~");

    // A folder of that name is no file; a dot in a folder name is no extension.
    std::filesystem::create_directory(dir / "sub.d");
    EXPECT_EQ(UniqueFileName(dir / "sub.d"), dir / "sub.d");
    WriteBytes(dir / "sub.d/x", "");
    EXPECT_EQ(UniqueFileName(dir / "sub.d/x"), dir / "sub.d/x-1");
}

#ifndef _WIN32  // "\\" inside a file name: POSIX only
TEST(UniqueFileName, NumbersWithinTheFolderOfAWindowsPath) {
    // A file whose name holds backslashes stands for a Windows path: the number goes into the
    // last part, never into a dotted folder name before it.
    ScratchFolder dir;
    // POSIX treats a backslash as an ordinary character, so this is one file directly in the
    // scratch folder.
    const std::string name = dir / "C:\\1C.v7\\ZIP\\README";
    WriteBytes(name, "");
    EXPECT_EQ(UniqueFileName(name), dir / "C:\\1C.v7\\ZIP\\README-1");
    const std::string zip = dir / "C:\\1C.v7\\ZIP\\old.zip";
    WriteBytes(zip, "");
    EXPECT_EQ(UniqueFileName(zip), dir / "C:\\1C.v7\\ZIP\\old-1.zip");
}
#endif

TEST(UniqueFileName, WorksOnRussianNames) {
    ScratchFolder dir;
    const std::string name = dir.path() + Ru("Бухгалтерия.ini");
    // The file on disk has the UTF-8 name, while UniqueFileName takes and returns the CP1251 form.
    // A lookup by the raw CP1251 bytes would find no file and leave the name without a number.
    WriteBytes(Cp1251ToUtf8(name), "");
    EXPECT_EQ(UniqueFileName(name), dir.path() + Ru("Бухгалтерия-1.ini"));
}

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(FileSizeOf, GivesSizeOrMinusOne) {
    ScratchFolder dir;
    WriteBytes(dir / "empty", "");
    WriteBytes(dir / "five", "12345");
    EXPECT_EQ(FileSizeOf(dir / "empty"), 0);
    EXPECT_EQ(FileSizeOf(dir / "five"), 5);
    EXPECT_EQ(FileSizeOf(dir / "missing"), -1);
    EXPECT_EQ(FileSizeOf(dir.path()), -1);
    // A plain open of a FIFO for reading waits for a writer, so a size found that way would hang
    // the test. The -1 also has to stay apart from 0, which is the true size of an empty file.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(FileSizeOf(dir / "fifo"), -1);
}
#endif

TEST(ForceDirs, CreatesEachMissingLevel) {
    ScratchFolder dir;
    ForceDirs(dir / "a/b//c/");
    EXPECT_TRUE(FolderExists(dir / "a/b/c"));
    ForceDirs(dir / "a/b/c");  // exists already: nothing happens
    EXPECT_TRUE(FolderExists(dir / "a/b/c"));
    WriteBytes(dir / "file", "");
    ForceDirs(dir / "file/x");  // a file in the way: passed over
    EXPECT_FALSE(FolderExists(dir / "file/x"));
    std::string deep = dir.path();
    // The 40 names add 10 * 7 + 30 * 8 = 310 characters, so the path passes 255 whatever the
    // length of the scratch folder's own path.
    for (int i = 0; i < 40; ++i) deep += "level" + std::to_string(i) + "/";
    ForceDirs(deep);
    EXPECT_TRUE(FolderExists(deep));
    EXPECT_GT(deep.size(), 255u);
}

TEST(ScratchFolder, GoesWithEverythingInItHoweverDeep) {
    // Declared outside the block because the end of the block destroys dir, and the path is needed
    // after that to see that the folder is gone.
    std::string top;
    {
        ScratchFolder dir;
        top = dir.path();
        std::string deep = dir.path();
        for (int i = 0; deep.size() < 400; ++i) deep += "level" + std::to_string(i) + "/";
        ForceDirs(deep);
        WriteFileAtomically(deep + "p.ini", "x");
        WriteBytes(dir / "near", "y");
        ASSERT_TRUE(FileExists(deep + "p.ini"));
    }
    EXPECT_FALSE(FolderExists(top));
}

TEST(PathParts, CutAtSeparators) {
    // The folder part keeps its last separator, so folder and name joined give the path back:
    // "/a/b/" and "c.txt".
    EXPECT_EQ(FolderPart("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(FolderPart("c.txt"), "");
    EXPECT_EQ(FolderPart("/"), "/");
    EXPECT_EQ(FileNamePart("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(FileNamePart("..\\..\\evil.ini"), "evil.ini");
    EXPECT_EQ(FileNamePart("a/"), "");
    EXPECT_EQ(FileNamePart("plain"), "plain");
    EXPECT_EQ(WithoutExtension("a/b.c/d"), "a/b.c/d");
    EXPECT_EQ(WithoutExtension("x.tar.gz"), "x.tar");
    EXPECT_EQ(WithoutExtension("x"), "x");
}

TEST(PathParts, KeepTheFolderOfAWindowsPath) {
    struct Case {
        const char* path;
        const char* folder;
        const char* withoutExtension;
    };
    // A single letter and a colon at the front count as a drive, so "C:old.zip" has the folder
    // "C:" even without a slash. "ab:c.zip" has two letters and "1:x" a digit, so their colons
    // belong to the name, as does the one in "/home/u/a:b.zip".
    const Case cases[] = {
        {"C:\\1C\\ZIP\\old.zip", "C:\\1C\\ZIP\\", "C:\\1C\\ZIP\\old"},
        {"c:\\old.zip", "c:\\", "c:\\old"},
        {"C:old.zip", "C:", "C:old"},
        {"C:", "C:", "C:"},
        {"\\\\server\\share\\a.zip", "\\\\server\\share\\", "\\\\server\\share\\a"},
        {"D:\\1C.v7\\README", "D:\\1C.v7\\", "D:\\1C.v7\\README"},
        {"C:/mixed\\forms/a.zip", "C:/mixed\\forms/", "C:/mixed\\forms/a"},
        {"/home/u/a:b.zip", "/home/u/", "/home/u/a:b"},
        {"ab:c.zip", "", "ab:c"},
        {"1:x", "", "1:x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(WithoutExtension(c.path), c.withoutExtension) << c.path;
    }
}

TEST(FileExists, TellsFilesFromFolders) {
    ScratchFolder dir;
    WriteBytes(dir / "f", "");
    EXPECT_TRUE(FileExists(dir / "f"));
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(dir / "none"));
    EXPECT_TRUE(FolderExists(dir.path()));
    EXPECT_FALSE(FolderExists(dir / "f"));
}

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(WriteFileAtomically, ReplacesAndKeepsPermissions) {
    ScratchFolder dir;
    const std::string f = dir / "p.ini";
    WriteFileAtomically(f, "one");
    EXPECT_EQ(ReadBytes(f), "one");
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(chmod(f.c_str(), 0640), 0);
    // The replacement must carry the 0640 over; a fresh file would come out as 0600, like the
    // first one.
    WriteFileAtomically(f, "two");
    EXPECT_EQ(ReadBytes(f), "two");
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(f, bytes));
    EXPECT_EQ(bytes, "two");
    // Only the file itself is in the folder: no temporary left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}
#endif

TEST(WriteFileAtomically, RefusesAFolderWithTheErrorText) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "taken");
    try {
        WriteFileAtomically(dir / "taken", "x");
        FAIL() << "no error";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + (dir / "taken"));
        EXPECT_EQ(e.path(), dir / "taken");
    }
    // Missing parent folders are not created by the write; a caller that needs them runs ForceDirs
    // first, as the deep ScratchFolder test does.
    EXPECT_THROW(WriteFileAtomically(dir / "missing/x.ini", "x"), FileWriteError);
}

}  // namespace
}  // namespace kelv
