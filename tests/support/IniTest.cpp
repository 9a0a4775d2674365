/*
 * Checks the INI layer in two steps: lookups and edits on text held in memory, then reads and
 * writes of real files. The in-memory tests fix how names match, where a value starts and ends,
 * and what an edit leaves untouched. The file tests rest on those rules and add defaults, integer
 * parsing, failed writes and skipped ones. Written files are compared byte for byte, so line ends
 * and spaces count as part of the result.
 */
#include "support/Ini.h"

#include <sys/stat.h>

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

std::string Lookup(std::string_view content, std::string_view section, std::string_view key) {
    std::string v;
    return IniLookup(content, section, key, v) ? v : std::string("<none>");
}

TEST(IniLookup, MatchesNamesWithoutCase) {
    // Ru turns the literals into Windows-1251, so matching without case has to work for Cyrillic
    // letters of that code page as well as for ASCII.
    const std::string content = Ru("[Common]\r\nKey=1\r\n[Раздел]\r\nКлюч = два \r\n");
    EXPECT_EQ(Lookup(content, "COMMON", "key"), "1");
    EXPECT_EQ(Lookup(content, Ru("РАЗДЕЛ"), Ru("ключ")), Ru("два"));
    EXPECT_EQ(Lookup(content, "Common", "Other"), "<none>");
    EXPECT_EQ(Lookup(content, "Missing", "Key"), "<none>");
}

TEST(IniLookup, RemovesOnePairOfQuotes) {
    struct Case {
        const char* stored;
        const char* read;
    };
    // Outer spaces go first, then one pair of equal quotes, and what stood inside the quotes
    // stays: the value with two spaces around "a" keeps them. A lone quote or two different ones
    // make no pair.
    const Case cases[] = {
        {"\"C:\\x.prm\"", "C:\\x.prm"},
        {"'a b'", "a b"},
        {"\"\"x\"\"", "\"x\""},
        {"\"a'", "\"a'"},
        {"\"", "\""},
        {"''", ""},
        {"  \"  a  \"  ", "  a  "},
        {"a\"b\"", "a\"b\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lookup(std::string("[S]\nk=") + c.stored + "\n", "S", "k"), c.read) << c.stored;
    }
}

TEST(IniLookup, CapsValuesAt2047Characters) {
    const std::string big(5000, 'v');
    // A longer value is cut, not refused: of 5000 characters the first 2047 come back.
    EXPECT_EQ(Lookup("[S]\nk=" + big, "S", "k"), std::string(2047, 'v'));
}

TEST(IniSetValue, KeepsOrderAndUnknownLines) {
    const std::string before =
        "; comment\r\n[A]\r\nx=1\r\ngarbage line\r\ny = 2\r\n\r\n[B]\r\nz=3\r\n";
    // The line is kept up to and including its "=", so "y = 2" becomes "y =20", and the name keeps
    // the case it has in the file.
    EXPECT_EQ(IniSetValue(before, "a", "Y", "20"),
              "; comment\r\n[A]\r\nx=1\r\ngarbage line\r\ny =20\r\n\r\n[B]\r\nz=3\r\n");
    // A new key goes after the last line of its section that is not blank, so the empty line
    // before [B] still separates the two.
    EXPECT_EQ(IniSetValue(before, "A", "w", "4"),
              "; comment\r\n[A]\r\nx=1\r\ngarbage line\r\ny = 2\r\nw=4\r\n\r\n[B]\r\nz=3\r\n");
    EXPECT_EQ(IniSetValue(before, "C", "k", "v"), before + "[C]\r\nk=v\r\n");
    EXPECT_EQ(IniSetValue("", "S", "k", "v"), "[S]\r\nk=v\r\n");
    EXPECT_EQ(IniSetValue("[S]", "S", "k", "v"), "[S]\r\nk=v\r\n");
    // Replacing a value adds no line end and leaves the bare "\n" as it is.
    EXPECT_EQ(IniSetValue("[S]\nk=1", "S", "k", "2"), "[S]\nk=2");
    // The unfinished last line is closed with "\r\n" first, or the new header would be glued to
    // "k=1".
    EXPECT_EQ(IniSetValue("[T]\nk=1", "S", "k", "2"), "[T]\nk=1\r\n[S]\r\nk=2\r\n");
}

TEST(IniFile, ReadsDefaultsWhenMissing) {
    ScratchFolder dir;
    const std::string f = dir / "none.ini";
    // The default is trimmed just as a stored value is.
    EXPECT_EQ(IniReadStr(f, "S", "k", " x "), "x");
    EXPECT_EQ(IniReadInt(f, "S", "k", 7), 7);
    EXPECT_TRUE(IniReadBool(f, "S", "k", true));
    // A folder at the path reads like a missing file and gives the default.
    EXPECT_EQ(IniReadStr(dir.path(), "S", "k", "d"), "d");
}

TEST(IniFile, WritesAndReadsBack) {
    ScratchFolder dir;
    const std::string f = dir / "p.ini";
    IniWriteStr(f, "COMMON", "INI-string", " /D /N /P ");
    IniWriteInt(f, "COMMON", "ControlMode", -3);
    IniWriteBool(f, "ACTION", "Flag", true);
    // Written last, yet stored under COMMON ahead of ACTION. The quotes go into the file as given
    // and are taken off when the value is read.
    IniWriteStr(f, "COMMON", "PRM-file", "\"/home/x/PRM/a.prm\"");
    EXPECT_EQ(
        ReadBytes(f),
        "[COMMON]\r\nINI-string=/D /N /P\r\nControlMode=-3\r\nPRM-file=\"/home/x/PRM/a.prm\"\r\n"
        "[ACTION]\r\nFlag=1\r\n");
    EXPECT_EQ(IniReadStr(f, "common", "ini-string", ""), "/D /N /P");
    EXPECT_EQ(IniReadInt(f, "COMMON", "ControlMode", 0), -3);
    EXPECT_TRUE(IniReadBool(f, "ACTION", "Flag", false));
    EXPECT_EQ(IniReadStr(f, "COMMON", "PRM-file", ""), "/home/x/PRM/a.prm");
}

TEST(IniFile, ReadsIntegersAndFlagsByTheIntegerRule) {
    ScratchFolder dir;
    const std::string f = dir / "n.ini";
    WriteBytes(f, "[S]\na=0x1F\nb=$1F\nc=-5\nd=12a\ne=-$5\nf=\ng=TRUE\nh=5\ni=0\n");
    struct Case {
        const char* key;
        int32_t value;
    };
    // A value counts as a whole or not at all: "12a" gives the default 99, not 12. A minus before
    // a hex number, an empty value and a word give the default too.
    const Case cases[] = {{"a", 31}, {"b", 31}, {"c", -5}, {"d", 99},
                          {"e", 99}, {"f", 99}, {"g", 99}};
    for (const auto& c : cases) EXPECT_EQ(IniReadInt(f, "S", c.key, 99), c.value) << c.key;
    // Flags go through the integer rule: "TRUE" is no number, so the default decides, while 5 is
    // true and 0 is false.
    EXPECT_FALSE(IniReadBool(f, "S", "g", false));
    EXPECT_TRUE(IniReadBool(f, "S", "g", true));
    EXPECT_TRUE(IniReadBool(f, "S", "h", false));
    EXPECT_FALSE(IniReadBool(f, "S", "i", true));
}

TEST(IniFile, WriteWhereAFolderStandsRaisesTheError) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "sub");
    try {
        IniWriteStr(dir / "sub", "S", "k", "v");
        FAIL() << "no error";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Unable to write to ", 0), 0u);
    }
}

TEST(IniFile, WriteIntoAMissingFolderRaisesTheError) {
    ScratchFolder dir;
    // The probe passes (the folder above exists), the system then refuses the file.
    EXPECT_THROW(IniWriteStr(dir / "missing/p.ini", "S", "k", "v"), FileWriteError);
    EXPECT_THROW(IniWriteInt(dir / "missing/p.ini", "S", "k", 1), FileWriteError);
    EXPECT_THROW(IniWriteBool(dir / "missing/p.ini", "S", "k", true), FileWriteError);
}

#ifndef _WIN32  // inode numbers: POSIX only
TEST(IniFile, AnUnchangedValueLeavesTheFileAsItIs) {
    ScratchFolder dir;
    const std::string f = dir / "same.ini";
    IniWriteStr(f, "S", "k", "v");
    struct stat before;
    ASSERT_EQ(stat(f.c_str(), &before), 0);
    // The value is trimmed before it is compared, so " v " equals the stored "v" and no write
    // takes place.
    IniWriteStr(f, "S", "k", " v ");
    struct stat after;
    ASSERT_EQ(stat(f.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);  // not replaced
    IniWriteStr(f, "S", "k", "w");
    ASSERT_EQ(stat(f.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(ReadBytes(f), "[S]\r\nk=w\r\n");
}
#endif

TEST(IniFile, BlankPathWritesNothing) {
    EXPECT_NO_THROW(IniWriteStr("", "S", "k", "v"));
    EXPECT_NO_THROW(IniWriteInt("   ", "S", "k", 1));
}

TEST(IniLookup, NamesThatNoLineCanHoldAreNotFound) {
    const std::string content = "[S]\r\na=b=c\r\n[x]y]\r\nk=1\r\n";
    std::string v;
    // The first "=" ends the name, so a name with "=" in it can match no line; "a=b=c" is the key
    // "a" with the value "b=c".
    EXPECT_FALSE(IniLookup(content, "S", "a=b", v));
    ASSERT_TRUE(IniLookup(content, "S", "a", v));
    EXPECT_EQ(v, "b=c");
    ASSERT_TRUE(IniLookup(content, "x", "k", v));  // the name ends at the first "]"
    EXPECT_EQ(v, "1");
    EXPECT_FALSE(IniLookup(content, "S", "a\r\nk", v));
}

}  // namespace
}  // namespace kelv
