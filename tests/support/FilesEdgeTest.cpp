/*
 * Tries the file helpers at their edges on a real file system: read-only mounts, relative paths, a
 * file where a folder is expected, files above 4 GiB or still open, and dangling links. Each test
 * works in a scratch folder of its own. The writability tests also look at the folder afterwards,
 * because DriveIsWritable finds its answer with a probe file that must not stay behind.
 */
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "support/Files.h"
#ifndef _WIN32
#include "testsupport/ReadOnlyMount.h"
#endif

namespace kelv {
namespace {

using test::ScratchFolder;
using test::WriteBytes;

// Restores the current folder at the end of a test.
class InFolder {
  public:
    // The old folder is saved in the initializer, before the body changes it. The current folder
    // belongs to the whole process, so the object should be declared after its scratch folder: it
    // is then destroyed first and leaves that folder in time.
    explicit InFolder(const std::string& folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(old_); }

  private:
    std::filesystem::path old_;
};

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(DriveIsWritable, ReadOnlyMountIsFalseAndKeepsNoProbe) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "sub");
    int code = -1;
    std::string why;
    const bool ran = test::RunInReadOnlyFolder(
        dir.path(),
        [&] {
            // Each failed check returns a number of its own, so the code compared below tells
            // which one it was.
            if (DriveIsWritable(dir / "a.ini")) return 1;
            if (DriveIsWritable(dir / "sub/missing/a.ini")) return 2;
            if (!DriveIsWritable("/tmp/x")) return 3;  // other folders are untouched
            return 0;
        },
        code, &why);
    if (!ran) GTEST_SKIP() << why;
    // One entry is left, the folder "sub"; a probe that stayed would make it two.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}
#endif

#ifndef _WIN32  // Windows probes the root of the drive letter
TEST(DriveIsWritable, ResolvesRelativePathsAgainstTheCurrentFolder) {
    ScratchFolder dir;
    InFolder here(dir.path());
    EXPECT_TRUE(DriveIsWritable("profile.ini"));
    // The folder "missing" does not exist, so the nearest existing one above it is probed; the
    // empty listing below shows that it is not created either.
    EXPECT_TRUE(DriveIsWritable("missing/profile.ini"));
    EXPECT_TRUE(DriveIsWritable("  profile.ini  "));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              0);
}
#endif

TEST(DriveIsWritable, AFileInPlaceOfAFolderIsPassedOver) {
    ScratchFolder dir;
    WriteBytes(dir / "file", "");
    // "file" is no folder: the probe goes into the folder above it.
    EXPECT_TRUE(DriveIsWritable(dir / "file/x.ini"));
    EXPECT_EQ(test::ReadBytes(dir / "file"), "");
}

TEST(FileSizeOf, ReportsSizesAbove4GiB) {
    ScratchFolder dir;
    const std::string f = dir / "sparse";
    const int fd = open(f.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // The cast comes before the shift, as 5 << 30 does not fit an int. Cut to 32 bits the size
    // would be 1 GiB + 7, so a truncated result cannot pass.
    const off_t size = (off_t(5) << 30) + 7;
    // Growing the file this way writes no data, so on file systems with sparse files it takes
    // almost no space.
    const bool grown = ftruncate(fd, size) == 0;
    close(fd);
    if (!grown) GTEST_SKIP() << "this file system holds no 5 GiB file";
    EXPECT_EQ(FileSizeOf(f), size);
}

TEST(FileSizeOf, MeasuresAFileThatIsOpenForWriting) {
    ScratchFolder dir;
    const std::string f = dir / "growing.zip";
    const int fd = open(f.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(FileSizeOf(f), 0);
    // write() has no buffer in the program, so the three bytes count at once, while the file is
    // still open.
    ASSERT_EQ(write(fd, "abc", 3), 3);
    EXPECT_EQ(FileSizeOf(f), 3);
    close(fd);
}

#ifndef _WIN32  // symbolic links: POSIX only
TEST(UniqueFileName, ADanglingLinkCountsAsTaken) {
    ScratchFolder dir;
    // The target does not exist, so a check that follows the link would call the name free. The
    // number goes before the extension.
    std::filesystem::create_symlink(dir / "nowhere", dir / "link.txt");
    EXPECT_EQ(UniqueFileName(dir / "link.txt"), dir / "link-1.txt");
}
#endif

}  // namespace
}  // namespace kelv
