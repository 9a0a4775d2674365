/*
 * Checks the file, folder and drive lists together with the plain functions beneath them: mask
 * matching, the chain of folders from the root down, and the reading of a mount table. The
 * functions get literal cases, while the widgets work on real folders and are driven through their
 * setters and through activation signals emitted by the test. Folder paths end in a separator and
 * are passed in Windows-1251, whereas texts read off the widgets are compared in UTF-8. Widget
 * tests call EnsureApplication first, because Qt widgets need an application object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/widgets/DriveComboBox.h"
#include "platform/widgets/FileListBox.h"
#include "platform/widgets/FolderListBox.h"
#include "support/Cp1251.h"
#include "testsupport/EditorTestHelpers.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/TempFolder.h"

namespace kelv {
namespace {

using ::testing::ElementsAre;

TEST(MatchesMask, MatchesWildcardsWithoutRegardToCase) {
    EXPECT_TRUE(MatchesMask("a.ini", "*.ini"));
    EXPECT_TRUE(MatchesMask("A.INI", "*.ini"));
    // The star also matches nothing at all, so a name that is only the extension fits.
    EXPECT_TRUE(MatchesMask(".ini", "*.ini"));
    // The mask has to cover the whole name; a match at its start or in its middle is not enough.
    EXPECT_FALSE(MatchesMask("a.ini.bak", "*.ini"));
    EXPECT_FALSE(MatchesMask("a.prm", "*.ini"));
    // As on Windows, *.* takes every name, even one without a dot.
    EXPECT_TRUE(MatchesMask("README", "*.*"));
    EXPECT_TRUE(MatchesMask("1cv7s.exe", "1c*.exe"));
}

TEST(FileListBox, ListsMatchingFilesSortedAndRereadsOnMaskChange) {
    test::EnsureApplication();
    test::TempFolder folder;
    for (const char* name : {"b.ini", "A.ini", "Ж.ini", "c.txt", "a2.INI"})
        test::WriteFile(folder / name, "");
    // A folder whose name fits the mask, to show that only files are listed.
    test::MakeFolder(folder / "sub.ini");
    FileListBox list;
    list.SetMask("*.ini");
    list.SetFolder(folder.cp1251());
    EXPECT_THAT(test::EntriesOf(list), ElementsAre("A.ini", "a2.INI", "b.ini", "Ж.ini"));
    test::WriteFile(folder / "0.ini", "");
    EXPECT_EQ(list.count(), 4);  // not read again by itself
    list.SetMask("*.*");
    // Setting the mask reads the folder again: the five files made first and 0.ini make six, with
    // the folder sub.ini left out.
    EXPECT_EQ(list.count(), 6);
    list.SetMask("*.ini");
    EXPECT_THAT(test::EntriesOf(list), ElementsAre("0.ini", "A.ini", "a2.INI", "b.ini", "Ж.ini"));
    EXPECT_EQ(list.SelectedPath(), "");
    EXPECT_TRUE(list.SelectFile(folder.cp1251() + "b.ini"));
    EXPECT_EQ(list.SelectedPath(), folder.cp1251() + "b.ini");
    // Asking for a file that is not listed clears the selection and does not leave b.ini selected.
    EXPECT_FALSE(list.SelectFile(folder.cp1251() + "none.ini"));
    EXPECT_EQ(list.SelectedPath(), "");
}

TEST(FolderChain, RunsFromTheRootDownToTheFolder) {
    struct Case {
        const char* folder;
        std::vector<std::pair<std::string, std::string>> chain;  // name, path
    };
    // Each path is the given text up to and including the separator after the name. A doubled
    // separator makes no nameless link but stays in the path: "/a//b/" gives "/", then a at "/a/",
    // then b at "/a//b/".
    const Case cases[] = {
        {"/", {{"/", "/"}}},
        {"/srv/", {{"/", "/"}, {"srv", "/srv/"}}},
        {"/srv/1c base/PRM/",
         {{"/", "/"},
          {"srv", "/srv/"},
          {"1c base", "/srv/1c base/"},
          {"PRM", "/srv/1c base/PRM/"}}},
        {"/a//b/", {{"/", "/"}, {"a", "/a/"}, {"b", "/a//b/"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> got;
        for (const ChainFolder& link : FolderChain(c.folder)) got.push_back({link.name, link.path});
        EXPECT_EQ(got, c.chain) << c.folder;
    }
}

TEST(FolderListBox, ShowsTheChainDownToTheCurrentFolderThenItsSubfolders) {
    test::EnsureApplication();
    test::TempFolder folder;
    test::MakeFolder(folder / "beta");
    test::MakeFolder(folder / "Alpha");
    test::WriteFile(folder / "file.prm", "");
    FolderListBox list;
    int changes = 0;
    QObject::connect(&list, &FolderListBox::folderChanged, [&] { ++changes; });
    ASSERT_TRUE(list.SetFolder(folder.cp1251()));

    // The chain, each one step further in, the current folder last of it, bold and selected.
    const std::vector<ChainFolder> chain = FolderChain(folder.cp1251());
    // The steps below need the root and the current folder to be two different rows.
    ASSERT_GE(chain.size(), 2u);
    std::vector<std::string> expected;
    for (const ChainFolder& link : chain) expected.push_back(Cp1251ToUtf8(link.name));
    expected.push_back("Alpha");
    expected.push_back("beta");
    EXPECT_EQ(test::EntriesOf(list), expected);
    // Rows 0 to depth - 1 are the chain and subfolders start at row depth. For a folder /tmp/x/
    // the depth is 3: "/", tmp and x have levels 0, 1 and 2, and Alpha and beta in rows 3 and 4
    // both have level 3.
    const int depth = static_cast<int>(chain.size());
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem& item = *list.item(i);
        EXPECT_EQ(FolderListBox::LevelOf(item), std::min(i, depth)) << i;
        const auto kind = i < depth - 1    ? FolderListBox::Kind::Chain
                          : i == depth - 1 ? FolderListBox::Kind::Current
                                           : FolderListBox::Kind::Subfolder;
        EXPECT_EQ(FolderListBox::KindOf(item), kind) << i;
        EXPECT_EQ(item.font().bold(), kind == FolderListBox::Kind::Current) << i;
    }
    EXPECT_EQ(list.currentRow(), depth - 1);
    EXPECT_TRUE(list.item(depth - 1)->isSelected());
    EXPECT_EQ(FolderListBox::PathOf(*list.item(0)), "/");
    EXPECT_EQ(FolderListBox::PathOf(*list.item(depth)), folder.cp1251() + "Alpha/");

    ASSERT_TRUE(list.SetFolder(folder.cp1251()));
    // Setting the folder that is already current sends the signal again.
    EXPECT_EQ(changes, 2);
    // Into a subfolder: it becomes the last of the chain, its parent stays above it.
    emit list.itemActivated(list.item(depth));
    EXPECT_EQ(list.Folder(), folder.cp1251() + "Alpha/");
    // Alpha has no subfolders, so the list is just the old chain and Alpha itself.
    EXPECT_EQ(list.count(), depth + 1);
    EXPECT_EQ(test::Utf8(list.currentItem()->text()), "Alpha");
    // Up to a folder of the chain.
    emit list.itemActivated(list.item(depth - 1));
    EXPECT_EQ(list.Folder(), folder.cp1251());
    emit list.itemActivated(list.item(0));
    EXPECT_EQ(list.Folder(), "/");
    EXPECT_EQ(list.currentRow(), 0);
    ASSERT_TRUE(list.SetFolder(folder.cp1251()));
    // A missing folder is refused: the current one stays and no signal is sent.
    EXPECT_FALSE(list.SetFolder(folder.cp1251() + "missing/"));
    EXPECT_EQ(list.Folder(), folder.cp1251());
    // Two calls at the start, three activations (Alpha, back to its parent, the root) and one more
    // successful SetFolder make six.
    EXPECT_EQ(changes, 6);
}

TEST(DriveComboBox, KeepsTheMountPointsOfRealFileSystems) {
    // Each line gives the device, the mount point, the file system type and the options, and a
    // blank inside a mount point is written as \040.
    const std::string table =
        "overlay / overlay rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sdb1 /mnt/usb\\040disk vfat rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "sysfs /sys sysfs ro 0 0\n"
        "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n";
    // The proc, sysfs and cgroup2 entries are dropped, the escape becomes a blank again, and each
    // mount point gets a closing separator unless it is the root.
    EXPECT_THAT(MountPointsOf(table), ElementsAre("/", "/mnt/usb disk/", "/tmp/"));
    // Even an empty table yields the root, so there is something to choose.
    EXPECT_THAT(MountPointsOf(""), ElementsAre("/"));
}

TEST(DriveComboBox, SelectsTheVolumeHoldingAPath) {
    test::EnsureApplication();
    DriveComboBox drives;
    ASSERT_GT(drives.count(), 0);
    drives.SetDriveOf("/");
    EXPECT_EQ(drives.Drive(), "/");
    test::TempFolder folder;
    drives.SetDriveOf(folder.cp1251());
    const std::string drive = drives.Drive();
    // Which volume holds the scratch folder depends on the machine, so the test only asks that the
    // drive be a leading part of its path: for /tmp/x/ both "/" and "/tmp/" would pass.
    EXPECT_EQ(folder.cp1251().compare(0, drive.size(), drive), 0) << drive;
}

}  // namespace
}  // namespace kelv
