// The file layer itself: what a read gives for every kind of file, temporary files and the
// removal of the ones a killed write left behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ScratchFolder.h"
#include "support/Cp1251.h"
#include "support/FileError.h"
#include "support/Files.h"
#include "support/NativeFiles.h"

namespace kelv {
namespace {

using native::ReadStatus;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

// Counts hidden entries too, so a temporary file left behind shows up in the number. The
// default-made iterator marks the end of the folder.
[[maybe_unused]] size_t EntriesIn(const std::string& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                             std::filesystem::directory_iterator()));
}

TEST(ReadFileBytes, ReadsRegularFilesWholeUpToTheLimit) {
    ScratchFolder dir;
    constexpr size_t kLimit = 200000;
    struct Case {
        size_t size;
        ReadStatus status;
    };
    // The sizes sit on both sides of kSmallRead and of the limit, where an error of one byte would
    // show. The limit itself is allowed: 200000 bytes are read, 200001 are refused.
    const Case cases[] = {
        {0, ReadStatus::Ok},
        {1, ReadStatus::Ok},
        {native::kSmallRead - 1, ReadStatus::Ok},
        {native::kSmallRead, ReadStatus::Ok},
        {native::kSmallRead + 1, ReadStatus::Ok},
        {kLimit, ReadStatus::Ok},
        {kLimit + 1, ReadStatus::TooLarge},
        {3 * kLimit, ReadStatus::TooLarge},
    };
    std::string buffer;  // kept from read to read, as the INI layer keeps it
    for (const Case& c : cases) {
        std::string bytes(c.size, '\0');
        // The pattern runs through all 256 byte values before it repeats, so zero bytes are
        // covered and lost or shifted bytes are likely to show.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
        WriteBytes(dir / "f", bytes);
        // Starts away from 0, so a refused read has to set it.
        size_t length = 99;
        EXPECT_EQ(native::ReadFileBytes(dir / "f", kLimit, buffer, length), c.status) << c.size;
        if (c.status == ReadStatus::Ok) {
            // The buffer may be longer than the file, since it serves one read after another; just
            // the first length bytes belong to this read.
            EXPECT_EQ(std::string(buffer.data(), length), bytes) << c.size;
        } else {
            EXPECT_EQ(length, 0u) << c.size;
        }
        // ReadWholeFile has to replace the old text even when it fails: a refused file leaves the
        // string empty, not "old".
        std::string own = "old";
        EXPECT_EQ(native::ReadWholeFile(dir / "f", kLimit, own), c.status) << c.size;
        EXPECT_EQ(own, c.status == ReadStatus::Ok ? bytes : "") << c.size;
    }
    // A limit below one read still holds.
    WriteBytes(dir / "f", "12345");
    size_t length = 0;
    // Five bytes against a limit of 4 are refused, and against a limit of 5 they pass, although
    // both limits are tiny.
    EXPECT_EQ(native::ReadFileBytes(dir / "f", 4, buffer, length), ReadStatus::TooLarge);
    EXPECT_EQ(native::ReadFileBytes(dir / "f", 5, buffer, length), ReadStatus::Ok);
}

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
// Opening a FIFO that has no writer would normally block, and /dev/zero never ends, so the kind of
// entry has to be settled without waiting for data. A link is followed: one that points nowhere
// counts as missing.
TEST(ReadFileBytes, TellsWhatIsNoFileWithoutWaiting) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    struct Case {
        std::string path;
        ReadStatus status;
    };
    const Case cases[] = {
        {dir / "folder", ReadStatus::NotAFile},  {dir / "fifo", ReadStatus::NotAFile},
        {"/dev/null", ReadStatus::NotAFile},     {"/dev/zero", ReadStatus::NotAFile},
        {dir / "missing", ReadStatus::Missing},  {dir / "missing/deeper", ReadStatus::Missing},
        {dir / "dangling", ReadStatus::Missing}, {"", ReadStatus::Missing},
    };
    std::string buffer;
    for (const Case& c : cases) {
        size_t length = 1;
        EXPECT_EQ(native::ReadFileBytes(c.path, 1 << 20, buffer, length), c.status) << c.path;
        EXPECT_EQ(length, 0u) << c.path;
    }
    // Root may read a file of any mode, so the refusal can be tested just for other users.
    if (getuid() != 0) {
        WriteBytes(dir / "secret", "x");
        chmod((dir / "secret").c_str(), 0);
        size_t length = 0;
        EXPECT_EQ(native::ReadFileBytes(dir / "secret", 10, buffer, length),
                  ReadStatus::Unreadable);
    }
}
#endif

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
// What one read gives: its status and the bytes.
std::pair<ReadStatus, std::string> ReadOnce(const std::string& path) {
    std::string buffer;
    // A failed read has to set this to 0; otherwise the pair would be built from 7 bytes that were
    // never read.
    size_t length = 7;
    const ReadStatus status = native::ReadFileBytes(path, 1 << 20, buffer, length);
    return {status, std::string(buffer.data(), length)};
}

// Reads a list of paths without a scan to get the expected results, then reads it again while a
// FolderReads object is alive. The object may change how files are reached, but neither status nor
// bytes.
TEST(FolderReads, GiveWhatEachReadGivesAlone) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    WriteBytes(dir / "a.ini", "[A]\r\nk=1\r\n");
    WriteBytes(dir / "b.ini", "");
    // The file is made under its UTF-8 name and later read by its Windows-1251 path, so the name
    // has to be converted inside a scan as well.
    WriteBytes(Cp1251ToUtf8(dir / Ru("Склад №1.ini")), "[S]");
    WriteBytes(dir / "file", "x");
    std::filesystem::create_directory(dir / "closed");
    WriteBytes(dir / "closed/c.ini", "c");
    // With mode 0 nothing in the folder can be reached by a user other than root, which gives
    // Unreadable instead of Missing.
    if (getuid() != 0) chmod((dir / "closed").c_str(), 0);
    // Neighbours often share a folder, so the second of them meets a folder already tried,
    // including ones that are missing, closed or really a file. The list also returns to the first
    // folder and has paths with no folder part.
    const std::vector<std::string> paths = {
        dir / "a.ini",
        dir / "folder",
        dir / "folder/",
        dir / "fifo",
        dir / "dangling",
        dir / "missing",
        dir / "b.ini",
        dir / Ru("Склад №1.ini"),
        dir / "missing/a.ini",
        dir / "missing/b.ini",
        dir / "file/a.ini",
        dir / "file/b.ini",
        dir / "closed/c.ini",
        dir / "closed/d.ini",
        dir / "a.ini",
        "/dev/null",
        "a.ini",
        "",
    };
    std::vector<std::pair<ReadStatus, std::string>> alone;
    for (const auto& path : paths) alone.push_back(ReadOnce(path));
    // These numbers are places in the list above: 7 is the Cyrillic name, 8 the first path in the
    // missing folder, 12 the one in the closed folder. Inserting a path shifts them.
    EXPECT_EQ(alone[0], std::make_pair(ReadStatus::Ok, std::string("[A]\r\nk=1\r\n")));
    EXPECT_EQ(alone[7], std::make_pair(ReadStatus::Ok, std::string("[S]")));
    EXPECT_EQ(alone[1].first, ReadStatus::NotAFile);
    EXPECT_EQ(alone[8].first, ReadStatus::Missing);
    if (getuid() != 0) {
        EXPECT_EQ(alone[12].first, ReadStatus::Unreadable);
    }
    {
        // The scan is not handed to ReadOnce: it works by being alive, so it needs a name and a
        // block of its own that ends it.
        const native::FolderReads scan;
        // The second round starts with whatever folder the first one ended on.
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < paths.size(); ++i) {
                EXPECT_EQ(ReadOnce(paths[i]), alone[i]) << paths[i];
                // The same file twice in a row: the second read goes through the folder.
                EXPECT_EQ(ReadOnce(paths[i]), alone[i]) << paths[i];
            }
    }
    // The mode is given back because a user other than root could not list or empty the folder
    // with mode 0.
    chmod((dir / "closed").c_str(), 0700);
}

TEST(FolderReads, OfAScanOfFewFilesReadEachByItsPath) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "TASK");
    WriteBytes(dir / "TASK/a.ini", "old a");
    WriteBytes(dir / "TASK/b.ini", "old b");
    {
        // Three reads: opening the folder would cost more than it spares them.
        const native::FolderReads scan(3);
        EXPECT_EQ(ReadOnce(dir / "TASK/a.ini").second, "old a");
        EXPECT_EQ(ReadOnce(dir / "TASK/b.ini").second, "old b");
        // Another folder put in its place meanwhile: the read finds the file in it.
        std::filesystem::rename(dir / "TASK", dir / "OLD");
        std::filesystem::create_directory(dir / "TASK");
        WriteBytes(dir / "TASK/c.ini", "new c");
        // A folder kept open from the earlier reads would by now be OLD, which has no c.ini, and
        // the result would be Missing.
        EXPECT_EQ(ReadOnce(dir / "TASK/c.ini"),
                  std::make_pair(ReadStatus::Ok, std::string("new c")));
    }
}

TEST(FolderReads, WithACountGiveWhatEachReadGivesAlone) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "TASK");
    std::filesystem::create_directory(dir / "TASK/folder");
    WriteBytes(dir / "TASK/a.ini", "[A]\r\nk=1\r\n");
    WriteBytes(dir / "TASK/b.ini", "");
    WriteBytes(dir / "other.ini", "other");
    // The paths leave TASK for other.ini, come back, and end in a folder that does not exist, so a
    // scan with a count has to cope with a change of folder at any point.
    const std::vector<std::string> paths = {
        dir / "TASK/a.ini",      dir / "TASK/b.ini", dir / "TASK/missing.ini",
        dir / "TASK/folder",     dir / "TASK/a.ini", dir / "other.ini",
        dir / "TASK/b.ini",      dir / "TASK/a.ini", dir / "TASK/none/a.ini",
        dir / "TASK/none/b.ini",
    };
    std::vector<std::pair<ReadStatus, std::string>> alone;
    // Read before any scan exists; these results are the measure for the three scans below.
    for (const auto& path : paths) alone.push_back(ReadOnce(path));
    EXPECT_EQ(alone[0], std::make_pair(ReadStatus::Ok, std::string("[A]\r\nk=1\r\n")));
    EXPECT_EQ(alone[2].first, ReadStatus::Missing);
    EXPECT_EQ(alone[3].first, ReadStatus::NotAFile);
    EXPECT_EQ(alone[5], std::make_pair(ReadStatus::Ok, std::string("other")));
    // A count too small for the folder, one large enough, and one too small for the reads
    // made: what each read gives stays the same.
    for (const size_t count : {size_t{2}, size_t{100000}, size_t{0}}) {
        const native::FolderReads scan(count);
        for (size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(ReadOnce(paths[i]), alone[i]) << paths[i] << " of " << count;
    }
}

// A folder may be held for the length of a scan but not beyond it. Swapping TASK for a new folder
// of the same name between two scans shows whether anything was carried over.
TEST(FolderReads, LetTheFolderGoWhenTheyEnd) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "TASK");
    WriteBytes(dir / "TASK/a.ini", "old");
    WriteBytes(dir / "TASK/b.ini", "old b");
    {
        const native::FolderReads scan;
        EXPECT_EQ(ReadOnce(dir / "TASK/a.ini").second, "old");
        EXPECT_EQ(ReadOnce(dir / "TASK/b.ini").second, "old b");
        // Made during the scan: seen by it.
        WriteBytes(dir / "TASK/c.ini", "new c");
        EXPECT_EQ(ReadOnce(dir / "TASK/c.ini").second, "new c");
    }
    // The folder replaced between two scans: the next scan reads the new one.
    std::filesystem::rename(dir / "TASK", dir / "OLD");
    std::filesystem::create_directory(dir / "TASK");
    WriteBytes(dir / "TASK/a.ini", "new");
    {
        const native::FolderReads scan;
        EXPECT_EQ(ReadOnce(dir / "TASK/a.ini").second, "new");
        // b.ini now exists just in OLD, so finding it here would mean that the first scan's folder
        // was still in use.
        EXPECT_EQ(ReadOnce(dir / "TASK/b.ini").first, ReadStatus::Missing);
        {
            // Scans may be nested, and the end of the inner one must not end the outer one.
            const native::FolderReads inner;
            EXPECT_EQ(ReadOnce(dir / "TASK/a.ini").second, "new");
        }
        // The outer scan still reads the same folder after an inner one ended.
        EXPECT_EQ(ReadOnce(dir / "TASK/a.ini").second, "new");
        // The moved folder is reached by its new path, in the same scan that reads the new TASK.
        EXPECT_EQ(ReadOnce(dir / "OLD/b.ini").second, "old b");
    }
}
#endif

TEST(ReadFileBytes, TakesWindows1251Paths) {
    ScratchFolder dir;
    // Made by another program (the test), through the system's own name of the file.
    const std::string name = dir.path() + Ru("Склад №1.ini");
    // Writing through the UTF-8 name keeps the test honest: if the file were both made and read
    // through the native layer, a wrong conversion could cancel itself out.
    WriteBytes(Cp1251ToUtf8(name), "[S]");
    std::string bytes;
    EXPECT_EQ(native::ReadWholeFile(name, 100, bytes), ReadStatus::Ok);
    EXPECT_EQ(bytes, "[S]");
    EXPECT_EQ(native::KindOf(name), native::EntryKind::File);
    EXPECT_EQ(native::FileSize(name), 3);
    bool listed = false;
    // Listed names come back in Windows-1251, ready to be compared with the paths used elsewhere.
    for (const auto& entry : native::ListFolder(dir.path()))
        listed |= entry.name == Ru("Склад №1.ini");
    EXPECT_TRUE(listed);
}

TEST(StampOf, TellsAReplacedOrRewrittenFileFromTheSameOne) {
    ScratchFolder dir;
    const std::string name = dir.path() + Ru("Протокол.txt");
    // A size of -1 says there is no regular file to stamp; an empty file would have size 0.
    EXPECT_EQ(native::StampOf(name).size, -1);        // missing
    EXPECT_EQ(native::StampOf(dir.path()).size, -1);  // a folder
    WriteBytes(Cp1251ToUtf8(name), "one\r\n");
    const native::FileStamp first = native::StampOf(name);
    EXPECT_EQ(first.size, 5);
    EXPECT_EQ(native::StampOf(name), first);  // nothing changed
    // Replaced whole by a file of the same size: another file, so another stamp.
    native::WriteFileReplacing(name, "two\r\n");
    const native::FileStamp second = native::StampOf(name);
    EXPECT_EQ(second.size, 5);
    EXPECT_NE(second, first);
    // The text grows from 5 to 7 bytes, so this check does not depend on how finely the file
    // system records times.
    WriteBytes(Cp1251ToUtf8(name), "three\r\n");  // rewritten in place, longer
    EXPECT_NE(native::StampOf(name), second);
}

#ifndef _WIN32  // inotify: Linux only
TEST(FolderWatch, ReportsEveryChangeToAnEntryEvenOneThatKeepsItsStamp) {
    ScratchFolder dir;
    WriteBytes(dir / "kept.ini", "kept\r\n");
    WriteBytes(dir / "same.ini", "one\r\n");
    WriteBytes(dir / "gone.ini", "gone\r\n");
    WriteBytes(dir / "old.ini", "old\r\n");
    native::FolderWatch watch(dir.path());
    // Some file systems cannot be watched; the test is then skipped, not failed.
    if (!watch.Watching()) GTEST_SKIP() << "the folder's file system is not watched";
    std::set<std::string> changed;
    // True means the watch can vouch for its answer, and an empty set then means nothing changed.
    // The files made before the watch began are not reported.
    EXPECT_TRUE(watch.Changed(changed));
    EXPECT_TRUE(changed.empty());

    // Rewritten in place with the same size and its time of writing put back.
    const auto written = std::filesystem::last_write_time(dir / "same.ini");
    WriteBytes(dir / "same.ini", "two\r\n");
    std::filesystem::last_write_time(dir / "same.ini", written);
    std::filesystem::remove(dir / "gone.ini");
    std::filesystem::rename(dir / "old.ini", dir / "new.ini");
    WriteBytes(dir / "Бухгалтерия.ini", "made\r\n");  // the names are told in Windows-1251
    EXPECT_TRUE(watch.Changed(changed));
    // The whole set is compared: the rename shows under both its old and its new name, and
    // kept.ini, which was not touched, must be absent.
    EXPECT_EQ(changed, (std::set<std::string>{"same.ini", "gone.ini", "old.ini", "new.ini",
                                              Ru("Бухгалтерия.ini")}));
}

TEST(FolderWatch, CanTellNothingOnceTheFolderWent) {
    ScratchFolder dir;
    const std::string folder = dir / "TASK/";
    std::filesystem::create_directory(folder);
    native::FolderWatch watch(folder);
    if (!watch.Watching()) GTEST_SKIP() << "the folder's file system is not watched";
    // The path now leads nowhere while the watched folder lives on under another name, so the
    // watch can no longer answer for the path it was given.
    std::filesystem::rename(folder, dir / "OTHER");
    std::set<std::string> changed;
    EXPECT_FALSE(watch.Changed(changed));
    // Asked again, it still says false: the loss is lasting and must not turn into "nothing
    // changed" on the next call.
    EXPECT_FALSE(watch.Changed(changed));
}

TEST(HasOneName, OnlyARegularFileWithoutASecondName) {
    ScratchFolder dir;
    WriteBytes(dir / "one.ini", "x");
    WriteBytes(dir / "two.ini", "x");
    // A hard link gives one file two equal names, so two.ini fails as well. A symbolic link is an
    // entry of its own: link.ini is no regular file, and one.ini still has a single name.
    std::filesystem::create_hard_link(dir / "two.ini", dir / "second.ini");
    std::filesystem::create_symlink(dir / "one.ini", dir / "link.ini");
    EXPECT_TRUE(native::HasOneName(dir / "one.ini"));
    EXPECT_FALSE(native::HasOneName(dir / "two.ini"));
    EXPECT_FALSE(native::HasOneName(dir / "link.ini"));
    EXPECT_FALSE(native::HasOneName(dir.path()));
    EXPECT_FALSE(native::HasOneName(dir / "missing.ini"));
}
#endif

// mode & 0777 of a file.
[[maybe_unused]] unsigned ModeOf(const std::string& path) {
    // Zeroed first, so if stat fails the result is 0, which matches none of the modes expected
    // here.
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777u;
}

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(WriteFileReplacing, MakesNewFilesOwnerOnlyWhateverTheUmask) {
    ScratchFolder dir;
    // With a umask of 0 nothing is masked out, so an open mode asked for at creation would show in
    // full. The second file is made under the common 022, and both must come out as 0600.
    const mode_t old = umask(0);
    native::WriteFileReplacing(dir / "new.ini", "a");
    umask(022);
    native::WriteFileReplacing(dir / "other.ini", "b");
    // The umask belongs to the whole process, so it is put back before later tests make files.
    umask(old);
    // The new file is the temporary file renamed: it was 0600 from its creation on.
    EXPECT_EQ(ModeOf(dir / "new.ini"), 0600u);
    EXPECT_EQ(ModeOf(dir / "other.ini"), 0600u);
    // An existing file keeps its mode; a link keeps pointing at the file it names.
    chmod((dir / "new.ini").c_str(), 0644);
    std::filesystem::create_symlink(dir / "new.ini", dir / "link.ini");
    // The write has to go to the file behind the link; renaming a temporary file onto the link's
    // own name would replace the link and leave new.ini with its old text.
    native::WriteFileReplacing(dir / "link.ini", "c");
    EXPECT_EQ(ModeOf(dir / "new.ini"), 0644u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadBytes(dir / "new.ini"), "c");
    // The three are new.ini, other.ini and link.ini.
    EXPECT_EQ(EntriesIn(dir.path()), 3u);  // no temporary left
}
#endif

// A name is ours when it has a leading dot, at least one character of the real name, the marker,
// and then exactly six letters or digits that end it. The false cases each break one of these
// rules, apart from the empty name.
TEST(TemporaryFiles, AreToldByTheirName) {
    const std::string marker(native::TemporaryMarker());
    struct Case {
        std::string name;
        bool ours;
    };
    const Case cases[] = {
        {".Kelvtask.ini" + marker + "Ab12Cd", true},
        {"." + Ru("Склад.ini") + marker + "000000", true},
        {".x" + marker + "zzzzzz", true},
        {"Kelvtask.ini" + marker + "Ab12Cd", false},  // no leading dot
        {".Kelvtask.ini" + marker + "Ab12C", false},  // five letters
        {".Kelvtask.ini" + marker + "Ab12C-", false},
        {".Kelvtask.ini.Ab12Cd", false},   // no marker
        {"." + marker + "Ab12Cd", false},  // no name
        {".Kelvtask.ini" + marker + "Ab12Cd.bak", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsTemporaryFileName(c.name), c.ours) << c.name;
}

// A leftover has to pass three tests before it is removed: its name, its age and being a regular
// file. The other entries fail one or more of them and have to survive.
TEST(TemporaryFiles, OldLeftoversAreRemovedAndNothingElse) {
    ScratchFolder dir;
    const std::string marker(native::TemporaryMarker());
    const std::string oldOne = dir / (".a.ini" + marker + "Ab12Cd");
    const std::string youngOne = dir / (".b.ini" + marker + "Ab12Cd");
    const std::string notOurs = dir / ".c.ini.Ab12Cd";
    const std::string profile = dir / "a.ini";
    const std::string folderLikeOne = dir / (".d.ini" + marker + "Ab12Cd");
    for (const auto& path : {oldOne, youngOne, notOurs, profile}) WriteBytes(path, "x");
    std::filesystem::create_directory(folderLikeOne);
    // Five minutes is old enough to be removed. youngOne keeps its fresh time, as the temporary
    // file of a write still under way would have.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const auto& path : {oldOne, notOurs, profile})
        std::filesystem::last_write_time(path, longAgo);
    std::error_code ignored;  // Windows may refuse to set a folder's time
    std::filesystem::last_write_time(folderLikeOne, longAgo, ignored);
    // The result is the number of files removed: oldOne alone.
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir.path()), 1);
    EXPECT_FALSE(std::filesystem::exists(oldOne));
    for (const auto& path : {youngOne, notOurs, profile, folderLikeOne})
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    // A missing folder is no error and gives 0.
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir / "missing/"), 0);
}

TEST(ReadFileTail, GivesTheLastBytesOfARegularFile) {
    ScratchFolder dir;
    WriteBytes(dir / "f.txt", "line one\nline two\n");
    struct Case {
        size_t limit;
        const char* bytes;
        bool cut;
    };
    // The file has 18 bytes, so a limit of 18 cuts nothing. A limit of 12 drops the first 6, "line
    // o", and starts in the middle of a line: the tail is not moved to a line start. A limit of 0
    // gives no bytes but still reports the cut.
    const Case cases[] = {{100, "line one\nline two\n", false},
                          {18, "line one\nline two\n", false},
                          {12, "ne\nline two\n", true},
                          {0, "", true}};
    for (const auto& c : cases) {
        // Both results start out wrong, the text as "old" and the flag as the opposite of what is
        // expected, so the call has to set them itself.
        std::string bytes = "old";
        bool cut = !c.cut;
        EXPECT_EQ(native::ReadFileTail(dir / "f.txt", c.limit, bytes, cut), ReadStatus::Ok);
        EXPECT_EQ(bytes, c.bytes) << c.limit;
        EXPECT_EQ(cut, c.cut) << c.limit;
    }
    std::string bytes;
    bool cut = false;
    EXPECT_EQ(native::ReadFileTail(dir / "missing.txt", 10, bytes, cut), ReadStatus::Missing);
    EXPECT_EQ(native::ReadFileTail(dir / "missing/f.txt", 10, bytes, cut), ReadStatus::Missing);
    EXPECT_EQ(native::ReadFileTail(dir.path(), 10, bytes, cut), ReadStatus::NotAFile);
#ifndef _WIN32  // FIFOs: POSIX only
    // As with whole reads, a pipe is turned down by its kind instead of being waited on.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(native::ReadFileTail(dir / "pipe", 10, bytes, cut), ReadStatus::NotAFile);
#endif
}

TEST(AppendToFile, AppendsWhatTheFileAsksForAndMakesItPrivate) {
    ScratchFolder dir;
    std::vector<std::pair<int64_t, char>> seen;
    // AppendToFile calls this with the file's present size and last byte, and appends what it
    // returns. The text can thus depend on what is already there, such as whether a line was left
    // open.
    auto compose = [&](int64_t size, char last) {
        seen.emplace_back(size, last);
        return std::string(size == 0 ? "first" : "+more");
    };
    ASSERT_TRUE(native::AppendToFile(dir / "a.txt", compose));
    ASSERT_TRUE(native::AppendToFile(dir / "a.txt", compose));
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "first+more");
    ASSERT_EQ(seen.size(), 2u);
    // A file just made has no last byte, so '\0' stands in for it. The second call sees the 5
    // bytes of "first" and its final 't'.
    EXPECT_EQ(seen[0], std::make_pair(int64_t{0}, '\0'));
    EXPECT_EQ(seen[1], std::make_pair(int64_t{5}, 't'));
#ifndef _WIN32  // modes: POSIX only
    struct stat st {};
    ASSERT_EQ(stat((dir / "a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
    // A folder at the path, or a missing folder above it, is reported by returning false, not by
    // an exception.
    EXPECT_FALSE(native::AppendToFile(dir.path(), compose));
    EXPECT_FALSE(native::AppendToFile(dir / "missing/a.txt", compose));
}

}  // namespace
}  // namespace kelv
