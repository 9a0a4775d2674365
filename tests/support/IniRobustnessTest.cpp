// The INI layer on files it did not write: odd line ends, binary bytes, huge lines, things
// that are not files, and refused writes.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "support/Cp1251.h"
#include "support/FileError.h"
#include "support/Files.h"
#include "support/Ini.h"
#ifndef _WIN32
#include "testsupport/ReadOnlyMount.h"
#endif

namespace kelv {
namespace {

using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

TEST(IniRobustness, ReadsEveryKindOfLineEnd) {
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"CR LF", "[S]\r\na=1\r\nb=2\r\n"},
        {"LF", "[S]\na=1\nb=2\n"},
        {"CR", "[S]\ra=1\rb=2\r"},
        {"mixed", "[S]\r\na=1\nb=2\r"},
        {"no final line end", "[S]\na=1\r\nb=2"},
        {"byte order mark", "\xEF\xBB\xBF[S]\r\na=1\r\nb=2\r\n"},
        {"blanks and tabs", "  [ S ]  \r\n\t a \t= 1 \t\r\nb=\t2\r\n"},
    };
    for (const auto& c : cases) {
        std::string v;
        // v is shared by all the cases, so the result of IniLookup is tested before it; a value
        // left by an earlier lookup must not count. The names are asked for in the opposite letter
        // case to the file's.
        EXPECT_TRUE(IniLookup(c.content, "s", "A", v) && v == "1") << c.name;
        EXPECT_TRUE(IniLookup(c.content, "S", "b", v) && v == "2") << c.name;
    }
}

TEST(IniRobustness, WritesAfterALoneCarriageReturnAtTheEnd) {
    // A lone CR ends the line, so the new key starts right after it and no further line break is
    // put in between. The added line itself ends in CR LF, whatever the file uses.
    EXPECT_EQ(IniSetValue("[S]\r", "S", "k", "v"), "[S]\rk=v\r\n");
    EXPECT_EQ(IniSetValue("[S]\r\nk=1\r", "S", "j", "2"), "[S]\r\nk=1\rj=2\r\n");
    EXPECT_EQ(IniSetValue("[S]\r\nk=1\r", "T", "j", "2"), "[S]\r\nk=1\r[T]\r\nj=2\r\n");
}

TEST(IniRobustness, FirstSectionAndKeyWin) {
    const std::string content = "k=0\n[S]\nk=1\nk=2\n[T]\nk=3\n[s]\nk=4\nj=5\n";
    std::string v;
    ASSERT_TRUE(IniLookup(content, "S", "k", v));
    EXPECT_EQ(v, "1");
    EXPECT_FALSE(IniLookup(content, "S", "j", v));  // a later block of the same name is not read
    EXPECT_FALSE(IniLookup(content, "", "k", v) && v == "0");  // lines before any section
    // The write changes the line that the read finds.
    const std::string written = IniSetValue(content, "S", "k", "9");
    EXPECT_EQ(written, "k=0\n[S]\nk=9\nk=2\n[T]\nk=3\n[s]\nk=4\nj=5\n");
    // A key only the later block holds is new to the first block, and goes there.
    EXPECT_EQ(IniSetValue(content, "S", "j", "8"),
              "k=0\n[S]\nk=1\nk=2\nj=8\r\n[T]\nk=3\n[s]\nk=4\nj=5\n");
    // n is in neither S block. It goes behind k=2, the last key line of the first one, and gets CR
    // LF although the file uses LF; a line that is changed, such as k=9 above, keeps its own line
    // end.
    EXPECT_EQ(IniSetValue(content, "S", "n", "7"),
              "k=0\n[S]\nk=1\nk=2\nn=7\r\n[T]\nk=3\n[s]\nk=4\nj=5\n");
}

TEST(IniRobustness, OnlyTheFirstBlockOfASectionCounts) {
    struct Case {
        const char* name;
        std::string content;
        const char* key;
        const char* read;  // nullptr: not found
        std::string afterWrite;
    };
    // The write follows the same rule as the read: where the key stands only in the second block,
    // a new line goes into the first and the second stays as it was. Were the old line changed
    // instead, a read would not find the value just written.
    const Case cases[] = {
        {"key only in the second block", "[S]\r\na=1\r\n[S]\r\nb=2\r\n", "b", nullptr,
         "[S]\r\na=1\r\nb=w\r\n[S]\r\nb=2\r\n"},
        {"key in both blocks", "[S]\r\nb=1\r\n[S]\r\nb=2\r\n", "b", "1",
         "[S]\r\nb=w\r\n[S]\r\nb=2\r\n"},
        {"empty first block", "[S]\r\n[T]\r\nx=0\r\n[s]\r\nb=2\r\n", "b", nullptr,
         "[S]\r\nb=w\r\n[T]\r\nx=0\r\n[s]\r\nb=2\r\n"},
        {"other sections between", "[T]\r\n[S]\r\na=1\r\n[T]\r\n[S]\r\nb=2", "b", nullptr,
         "[T]\r\n[S]\r\na=1\r\nb=w\r\n[T]\r\n[S]\r\nb=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string v;
        const bool found = IniLookup(c.content, "S", c.key, v);
        EXPECT_EQ(found, c.read != nullptr);
        // Both are tested because c.read may be nullptr, which must not be compared with a string.
        if (found && c.read) {
            EXPECT_EQ(v, c.read);
        }
        // T is looked for too, so the scan has a reason to go on past the first S block. Meeting
        // the second one, it must still leave slot 0 empty if the first lacked the key.
        const IniName names[] = {{"S", c.key}, {"T", "x"}};
        std::optional<std::string_view> values[2];
        IniLookupAll(c.content, names, values);
        EXPECT_EQ(values[0].has_value(), c.read != nullptr);
        EXPECT_EQ(IniSetValue(c.content, "S", c.key, "w"), c.afterWrite);
    }
}

TEST(IniRobustness, NewKeyGoesAfterTheLastKeyLine) {
    const std::string content = "[S]\r\na=1\r\n; about T\r\n\r\n[T]\r\n";
    // The comment and the blank line stay next to [T], which they lead up to, so b goes directly
    // behind a=1.
    EXPECT_EQ(IniSetValue(content, "S", "b", "2"), "[S]\r\na=1\r\nb=2\r\n; about T\r\n\r\n[T]\r\n");
    EXPECT_EQ(IniSetValue(content, "T", "c", "3"), content + "c=3\r\n");
    // A comment is no key line. With no key in the section, the new one goes directly under the
    // header and above the comment.
    EXPECT_EQ(IniSetValue("[S]\r\n; only a comment\r\n", "S", "a", "1"),
              "[S]\r\na=1\r\n; only a comment\r\n");
}

TEST(IniRobustness, BinaryBytesAndNulAreOrdinary) {
    // The length is given because the text would otherwise end at its first NUL. The lines take 5,
    // 13, 7, 6 and 5 bytes with their line ends, which makes 36; the text after the write is as
    // long, since new replaces three bytes.
    std::string content("[S]\r\n\0\x01\xFF garbage\r\nk=a\0b\r\n[T\0]\r\nx=1\r\n", 36);
    std::string v;
    ASSERT_TRUE(IniLookup(content, "S", "k", v));
    EXPECT_EQ(v, std::string("a\0b", 3));
    ASSERT_TRUE(IniLookup(content, std::string("T\0", 2), "x", v));
    EXPECT_EQ(v, "1");
    const std::string written = IniSetValue(content, "S", "k", "new");
    EXPECT_EQ(written, std::string("[S]\r\n\0\x01\xFF garbage\r\nk=new\r\n[T\0]\r\nx=1\r\n", 36));
}

TEST(IniRobustness, AHeaderWithoutItsBracketIsAnOrdinaryLine) {
    struct Case {
        const char* name;
        std::string content;
        const char* section;
        const char* key;
        const char* read;  // nullptr: not found
    };
    // A line opens a section only if it has its "]". Without one it is read like any other line:
    // "[T" leaves S open, so k=1 belongs to S, and "[x=2" is a key named "[x".
    const Case cases[] = {
        {"key after it stays in its section", "[S]\r\n[T\r\nk=1\r\n", "S", "k", "1"},
        {"it opens no section", "[S]\r\n[T\r\nk=1\r\n", "T", "k", nullptr},
        {"before any section", "[S\r\nk=1\r\n", "S", "k", nullptr},
        {"a key line of its own", "[S]\r\n[x=2\r\n", "S", "[x", "2"},
        {"blanks before it", "[S]\r\n  [T \r\nk=1", "S", "k", "1"},
        {"text after the bracket", "[T] trailing text\r\nk=2\r\n", "T", "k", "2"},
        {"a lone bracket last", "[S]\r\nk=1\r\n[", "S", "k", "1"},
        {"lone CR line ends", "[S]\r[T\rk=3\r", "S", "k", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string v;
        const bool found = IniLookup(c.content, c.section, c.key, v);
        EXPECT_EQ(found, c.read != nullptr);
        if (found && c.read) {
            EXPECT_EQ(v, c.read);
        }
        const IniName names[] = {{c.section, c.key}};
        std::optional<std::string_view> values[1];
        IniLookupAll(c.content, names, values);
        EXPECT_EQ(values[0].has_value(), c.read != nullptr);
    }
    // A write keeps to the section the line stands in.
    EXPECT_EQ(IniSetValue("[S]\r\n[T\r\nk=1\r\n", "S", "k", "9"), "[S]\r\n[T\r\nk=9\r\n");
    // No section T exists, so one is added at the end; the k=1 below "[T" belongs to S and stays
    // as it is.
    EXPECT_EQ(IniSetValue("[S]\r\n[T\r\nk=1\r\n", "T", "k", "9"),
              "[S]\r\n[T\r\nk=1\r\n[T]\r\nk=9\r\n");
    // The lone bracket is no key line, so j goes above it, and the text still ends without a line
    // break.
    EXPECT_EQ(IniSetValue("[S]\r\nk=1\r\n[", "S", "j", "2"), "[S]\r\nk=1\r\nj=2\r\n[");
    // The last header has no line end of its own: the new key gets a line of its own.
    EXPECT_EQ(IniSetValue("[S]", "S", "e", "3"), "[S]\r\ne=3\r\n");
}

TEST(IniRobustness, HugeLinesAreReadWhole) {
    ScratchFolder dir;
    const std::string f = dir / "huge.ini";
    // Lines far longer than one read, in a file just under the bound.
    const std::string junk(400 << 10, 'j');
    const std::string big(200 << 10, 'v');
    // Two junk lines of 409,600 bytes and a value of 204,800 make 1,024,000 bytes, plus a few for
    // the short parts. Both keys stand behind the first junk line, far from the start of the file.
    WriteBytes(f, "[S]\r\n" + junk + "\r\nk=" + big + "\r\nafter=1\r\n" + junk);
    EXPECT_EQ(IniReadStr(f, "S", "k", ""), std::string(2047, 'v'));
    EXPECT_EQ(IniReadInt(f, "S", "after", 0), 1);
    IniWriteInt(f, "S", "after", 2);
    // The write has to copy the other lines in full: k keeps its 204,800 letters, although a read
    // of it is cut to 2047.
    EXPECT_EQ(ReadBytes(f), "[S]\r\n" + junk + "\r\nk=" + big + "\r\nafter=2\r\n" + junk);
}

TEST(IniRobustness, AFileOverTheBoundIsDamaged) {
    ScratchFolder dir;
    const std::string f = dir / "huge.ini";
    // The text before the filler is 10 bytes long, so the total is exactly the limit. That size is
    // still read; one byte more is not.
    const std::string atBound = "[S]\r\nk=1\r\n" + std::string(kIniFileLimit - 10, ';');
    ASSERT_EQ(atBound.size(), kIniFileLimit);
    WriteBytes(f, atBound);
    EXPECT_EQ(IniReadInt(f, "S", "k", 0), 1);
    const std::string over = atBound + ";";
    WriteBytes(f, over);
    EXPECT_EQ(IniReadInt(f, "S", "k", 0), 0);
    EXPECT_EQ(IniReadStr(f, "S", "k", "def"), "def");
    const IniRead reads[] = {{"S", "k", "d"}};
    std::string values[1];
    IniFileState state = IniFileState::Read;
    EXPECT_FALSE(IniReadStrs(f, reads, values, &state));
    EXPECT_EQ(state, IniFileState::TooLarge);
    EXPECT_EQ(values[0], "d");
    // Never written over: what it holds is not known.
    EXPECT_THROW(IniWriteInt(f, "S", "k", 2), FileWriteError);
    // A write sets one key in the text it has read. If refused text were treated as empty, the
    // whole file would be replaced by that single key.
    EXPECT_EQ(ReadBytes(f), over);
    // A sparse file of gigabytes is refused without being read.
    const std::string sparse = dir / "sparse.ini";
    WriteBytes(sparse, "[S]\r\nk=1\r\n");
    // Growing the file writes no data of its own, and uintmax_t is needed because 8 << 30 does not
    // fit in a 32-bit int. k=1 stands in the first bytes, yet the default comes back, so the size
    // decides and not the content.
    std::filesystem::resize_file(sparse, uintmax_t{8} << 30);
    EXPECT_FALSE(IniReadStrs(sparse, reads, values, &state));
    EXPECT_EQ(state, IniFileState::TooLarge);
    EXPECT_EQ(IniReadInt(sparse, "S", "k", 0), 0);
}

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(IniRobustness, ThingsThatAreNotFilesReadAsDefaults) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "folder.ini");
    std::filesystem::create_symlink(dir / "nowhere.ini", dir / "dangling.ini");
    ASSERT_EQ(mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    // /dev/zero has no end, so reading until the end would not return, and a plain open of the
    // FIFO would wait for a writer. The kind of file has to be known before any such step.
    const std::string paths[] = {dir / "folder.ini",
                                 dir / "dangling.ini",
                                 dir / "fifo.ini",
                                 "/dev/zero",
                                 "/dev/null",
                                 dir / "missing/deeper.ini",
                                 ""};
    for (const auto& p : paths) {
        EXPECT_EQ(IniReadStr(p, "S", "k", "def"), "def") << p;
        EXPECT_EQ(IniReadInt(p, "S", "k", 5), 5) << p;
        std::string bytes = "x";
        EXPECT_FALSE(ReadWholeFile(p, bytes)) << p;
    }
}
#endif

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(IniRobustness, WritesToThingsThatAreNotFilesAreRefused) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "folder.ini");
    ASSERT_EQ(mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    EXPECT_THROW(IniWriteStr(dir / "folder.ini", "S", "k", "v"), FileWriteError);
    EXPECT_THROW(IniWriteStr(dir / "fifo.ini", "S", "k", "v"), FileWriteError);
    // The refusal must leave the folder itself in place, not put a file where it stood.
    EXPECT_TRUE(FolderExists(dir / "folder.ini"));
}
#endif

#ifndef _WIN32  // symbolic links: POSIX only
TEST(IniRobustness, WriteThroughALinkKeepsTheLink) {
    ScratchFolder dir;
    WriteBytes(dir / "real.ini", "[S]\r\nk=1\r\n");
    std::filesystem::create_symlink(dir / "real.ini", dir / "link.ini");
    // Renaming a temporary onto the link would turn the link into a plain file and leave real.ini
    // with its old value, so the write has to go to the target of the link.
    IniWriteStr(dir / "link.ini", "S", "k", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadBytes(dir / "real.ini"), "[S]\r\nk=2\r\n");
    // A dangling link is replaced by the file written.
    std::filesystem::create_symlink(dir / "nowhere.ini", dir / "dangling.ini");
    IniWriteStr(dir / "dangling.ini", "S", "k", "3");
    EXPECT_EQ(IniReadStr(dir / "dangling.ini", "S", "k", ""), "3");
}
#endif

TEST(IniRobustness, LineBreaksInWrittenTextCannotAddLines) {
    ScratchFolder dir;
    const std::string f = dir / "p.ini";
    IniWriteStr(f, "S", "k", "a\r\n[X]\r\nevil=1");
    // CR and LF each become one blank, hence two blanks at each break. All the text stays on the
    // line of k, so no section X comes into being.
    EXPECT_EQ(IniReadStr(f, "S", "k", ""), "a  [X]  evil=1");
    EXPECT_EQ(IniReadStr(f, "X", "evil", "none"), "none");
}

TEST(IniFile, TrimsValuesOnReadingAndWriting) {
    ScratchFolder dir;
    const std::string f = dir / "t.ini";
    // Blanks inside the quotes go as well: the quotes are taken off and what is left is trimmed
    // again.
    WriteBytes(f, "[S]\r\nk=  abc  \r\nq=\"  padded  \"\r\n");
    EXPECT_EQ(IniReadStr(f, "S", "k", ""), "abc");
    EXPECT_EQ(IniReadStr(f, "S", "q", ""), "padded");
    EXPECT_EQ(IniReadStr(f, "S", "none", " x "), "x");
    IniWriteStr(f, "S", "k", " a ");
    // The line of q keeps its quotes and inner blanks in the file, though a read drops them; a
    // write touches just the line it sets.
    EXPECT_EQ(ReadBytes(f), "[S]\r\nk=a\r\nq=\"  padded  \"\r\n");
}

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(IniFile, KeepsPermissionsAndMakesNewFilesPrivate) {
    ScratchFolder dir;
    const std::string f = dir / "perm.ini";
    IniWriteStr(f, "S", "k", "1");
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // 0664 differs from the 0600 of a new file, so the check after the second write can tell a
    // kept mode from a fresh one.
    ASSERT_EQ(chmod(f.c_str(), 0664), 0);
    IniWriteStr(f, "S", "k", "2");
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    EXPECT_EQ(IniReadStr(f, "S", "k", ""), "2");
}
#endif

TEST(IniFile, WorksOnRussianPathsAndText) {
    ScratchFolder dir;
    const std::string f = dir.path() + Ru("Бухгалтерия.ini");
    IniWriteStr(f, Ru("Раздел"), Ru("Ключ"), Ru("Значение"));
    // Section and key are asked for in another letter case, so case folding has to cover the
    // Cyrillic letters of CP1251 and not just ASCII.
    EXPECT_EQ(IniReadStr(f, Ru("РАЗДЕЛ"), Ru("ключ"), ""), Ru("Значение"));
    // The test helper needs the UTF-8 name, but the bytes inside the file stay as Ru gave them.
    EXPECT_EQ(ReadBytes(Cp1251ToUtf8(f)), Ru("[Раздел]\r\nКлюч=Значение\r\n"));
}

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(IniFile, RefusedWriteOfAReadOnlyFileKeepsIt) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores file permissions; the read-only mount test covers this";
    ScratchFolder dir;
    const std::string f = dir / "ro.ini";
    WriteBytes(f, "[S]\r\nk=1\r\n");
    ASSERT_EQ(chmod(f.c_str(), 0444), 0);
    // The folder is writable, so a rename over the file would succeed despite its 0444. The write
    // has to look at the file itself in order to refuse.
    EXPECT_THROW(IniWriteStr(f, "S", "k", "2"), FileWriteError);
    EXPECT_THROW(IniWriteStr(f, "S", "k", "1"), FileWriteError);  // also when unchanged
    EXPECT_EQ(ReadBytes(f), "[S]\r\nk=1\r\n");
}
#endif

// Exit codes of the checks made inside the read-only mount.
enum : int {
    kOk = 0,
    kNoError = 1,
    kWrongText = 2,
    kFileChanged = 3,
    kProbeSaidYes = 4,
    kReadFailed = 5
};

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(IniFile, ReadOnlyMountRefusesWritesAndKeepsTheFile) {
    ScratchFolder dir;
    const std::string f = dir / "profile.ini";
    const std::string old = "; mine\r\n[S]\r\nk=1\r\nother=x\r\n";
    WriteBytes(f, old);
    // -1 is none of the codes above, so a check that never reported cannot pass for kOk.
    int code = -1;
    std::string why;
    const bool ran = test::RunInReadOnlyFolder(
        dir.path(),
        [&] {
            if (DriveIsWritable(f)) return int(kProbeSaidYes);
            // This must return without an exception, unlike a write to a read-only file in a
            // writable folder, since nothing in the check body would catch one here.
            IniWriteStr(f, "S", "k", "2");  // skipped: the probe fails
            if (ReadBytes(f) != old) return int(kFileChanged);
            if (IniReadStr(f, "S", "k", "") != "1") return int(kReadFailed);
            try {
                // Called directly, with no probe before it, so the failure of the real write is
                // what raises the error and its text.
                WriteFileAtomically(f, IniSetValue(old, "S", "k", "2"));
                return int(kNoError);
            } catch (const FileWriteError& e) {
                if (std::string(e.what()) != "Unable to write to " + f) return int(kWrongText);
            }
            return ReadBytes(f) == old ? int(kOk) : int(kFileChanged);
        },
        code, &why);
    // Where the mount cannot be set up the test is skipped with the reason, not failed.
    if (!ran) GTEST_SKIP() << why;
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(ReadBytes(f), old);
    EXPECT_FALSE(std::filesystem::exists(dir / "~!789.~~~"));
}
#endif

}  // namespace
}  // namespace kelv
