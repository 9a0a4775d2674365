/*
 * Checks how .prm values are read, defaulted and written, comparing raw file text as well as
 * values, so that quotes and the order of lines count. Values runs parallel to ValueKeys(), and
 * the tests reach an entry through IndexOf() with its key name. Reading cleans up what the file
 * holds, writing changes an existing file in place or creates a new one, and a read after a write
 * must give the same values. Masking of the password works on plain text and is tested without a
 * file.
 */
#include "prm/PrmFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "support/Cp1251.h"
#include "testsupport/TempFolder.h"

namespace kelv::prm {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// An unknown name is recorded as a failure and yields 0, so the caller's index stays within the
// array and the test can go on. The section is not compared; the key name alone decides.
size_t IndexOf(const char* key) {
    for (size_t i = 0; i < kValueCount; ++i)
        if (std::string_view(ValueKeys()[i].key) == key) return i;
    ADD_FAILURE() << "no key " << key;
    return 0;
}

// Non-blank lines of a file written with CR LF.
std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    std::string line;
    // getline cuts at the line feed and leaves the carriage return, which is removed before the
    // test for a blank line; otherwise a line of CR alone would count as text.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

TEST(PrmFile, NewFileHasTheLayoutOfItsDefaults) {
    TempFolder folder;
    const std::string programDir = folder.cp1251();
    const std::string path = programDir + "BackUp.prm";
    // Nothing is in the file yet, so the order seen is the one WriteValues gives a new file. The
    // ZIP folder is not created here: the defaults only name paths in it.
    WriteValues(path, DefaultValues(programDir, "05.06.2023"));
    const std::string zip = folder.path() + "ZIP/";
    EXPECT_THAT(LinesOf(ReadFile(folder / "BackUp.prm")),
                ::testing::ElementsAre(
                    "[GENERAL]", "Output=\"" + zip + "_1C_LOG_05_06_2023.log\"", "Quit=1",
                    "CheckAndRepair=1", "UnloadData=1", "SaveData=0", "AutoExchange=0",
                    "[CheckAndRepair]", "Repair=0", "PhysicalIntegrity=0", "Reindex=0",
                    "LogicalIntegrity=0", "RecalcSecondaries=0", "RecalcTotals=0", "Pack=0",
                    "SkipUnresolved=0", "CreateForUnresolved=0", "Reconstruct=0", "[UnloadData]",
                    "UnloadToFile=\"" + zip + "_1C_vygruzka_05_06_2023.zip\"", "IncludeUserDef=0",
                    "Password=", "[SaveData]", "SaveToFile=\"" + zip + "_1C_copy_05_06_2023.zip\"",
                    "FileList="));
    const Values back = ReadValues(path);
    EXPECT_EQ(back, DefaultValues(programDir, "05.06.2023"));
    // In memory the path is without quotes and in CP1251; the quotes seen in the file belong to
    // the written form.
    EXPECT_EQ(back[IndexOf("Output")].text, programDir + "ZIP/_1C_LOG_05_06_2023.log");
}

// Quit is the one flag whose default is on. A missing file is no error for ReadValues, which
// returns the defaults of the single keys and not those that DefaultValues gives a new file.
TEST(PrmFile, MissingFileReadsQuitSetAndEverythingElseEmpty) {
    TempFolder folder;
    const Values values = ReadValues(folder.cp1251() + "none.prm");
    for (size_t i = 0; i < kValueCount; ++i) {
        EXPECT_EQ(values[i].flag, i == IndexOf("Quit")) << ValueKeys()[i].key;
        EXPECT_EQ(values[i].text, "") << ValueKeys()[i].key;
    }
}

TEST(PrmFile, FlagsReadByTheirWordsAndDefaults) {
    struct Case {
        const char* quitLine;
        bool quit;
        const char* packLine;
        bool pack;
    };
    // Quit falls back to on and Pack to off, so a word is really put to the test where it goes
    // against that: 0 and N for Quit, yes and 1 for Pack. A key with nothing after the equals sign
    // reads like a missing one. Pack=2 stays off, so not every number other than 0 means yes.
    const Case cases[] = {
        {"", true, "", false},
        {"Quit=\r\n", true, "Pack=\r\n", false},
        {"Quit=0\r\n", false, "Pack=yes\r\n", true},
        {"Quit=да\r\n", true, "Pack=2\r\n", false},
        {"Quit=y\r\n", true, "Pack=no\r\n", false},
        {"Quit=ДА\r\n", true, "Pack=FALSE\r\n", false},
        {"Quit=N\r\n", false, "Pack=1\r\n", true},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        WriteFile(folder / "f.prm", Ru(std::string("[GENERAL]\r\n") + c.quitLine +
                                       "[CheckAndRepair]\r\n" + c.packLine));
        const Values values = ReadValues(folder.cp1251() + "f.prm");
        EXPECT_EQ(values[IndexOf("Quit")].flag, c.quit) << c.quitLine;
        EXPECT_EQ(values[IndexOf("Pack")].flag, c.pack) << c.packLine;
    }
}

// Stripping repeats until neither a quote nor a blank is left at an end: ""/tmp/a b.log"" gives
// /tmp/a b.log and " /tmp/u.zip " gives /tmp/u.zip, with inner blanks kept. The password loses its
// outer blanks too but is written back without quotes.
TEST(PrmFile, FileNamesLoseEveryQuoteAndBlankAtTheirEndsAndGetOnePairBack) {
    TempFolder folder;
    const std::string path = folder.cp1251() + "f.prm";
    WriteFile(folder / "f.prm",
              "[GENERAL]\r\nOutput=\"\"/tmp/a b.log\"\"\r\n[UnloadData]\r\n"
              "UnloadToFile=\" /tmp/u.zip \"\r\nPassword=  se cret  \r\n[SaveData]\r\n"
              "SaveToFile=\r\n");
    Values values = ReadValues(path);
    EXPECT_EQ(values[IndexOf("Output")].text, "/tmp/a b.log");
    EXPECT_EQ(values[IndexOf("UnloadToFile")].text, "/tmp/u.zip");
    EXPECT_EQ(values[IndexOf("SaveToFile")].text, "");
    EXPECT_EQ(values[IndexOf("Password")].text, "se cret");
    WriteValues(path, values);
    const std::string text = ReadFile(folder / "f.prm");
    EXPECT_THAT(text, ::testing::HasSubstr("Output=\"/tmp/a b.log\"\r\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("UnloadToFile=\"/tmp/u.zip\"\r\n"));
    // An empty file name still gets its pair of quotes, and these read back as empty, so the round
    // trip below holds.
    EXPECT_THAT(text, ::testing::HasSubstr("SaveToFile=\"\"\r\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("Password=se cret\r\n"));
    EXPECT_EQ(ReadValues(path), values);
}

TEST(PrmFile, UnknownKeysAndSectionsSurviveInTheirPlaces) {
    TempFolder folder;
    const std::string path = folder.cp1251() + "f.prm";
    WriteFile(folder / "f.prm",
              "; made by hand\r\n[GENERAL]\r\nOutput=\"/x.log\"\r\nExtra=keep me\r\nQuit=0\r\n"
              "[Other]\r\nA=1\r\n[SaveData]\r\nFileList=a.dbf\r\n");
    Values values = ReadValues(path);
    values[IndexOf("Quit")].flag = true;
    WriteValues(path, values);
    const std::vector<std::string> lines = LinesOf(ReadFile(folder / "f.prm"));
    // Stops the test before single lines are read from a list that is too short.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "; made by hand");
    EXPECT_EQ(lines[1], "[GENERAL]");
    EXPECT_EQ(lines[2], "Output=\"/x.log\"");
    EXPECT_EQ(lines[3], "Extra=keep me");
    // Quit is changed where it stood, below the unknown key Extra. The later lines are only
    // searched for, since the keys missing from the file are added and may shift them.
    EXPECT_EQ(lines[4], "Quit=1");
    EXPECT_THAT(lines, ::testing::Contains("[Other]"));
    EXPECT_THAT(lines, ::testing::Contains("A=1"));
    EXPECT_THAT(lines, ::testing::Contains("FileList=a.dbf"));
}

// The mask has four asterisks whatever the length, so "secret" and "s3" look alike. The key
// matches in lower case and with blanks before the equals sign, an empty password stays visibly
// empty, and PasswordHint is left alone because the whole key must match. CR LF becomes LF, and a
// last line without a line end gets none.
TEST(PrmFile, ContentViewMasksAStoredPassword) {
    EXPECT_EQ(MaskedContent("[UnloadData]\r\nPassword=secret\r\nIncludeUserDef=0\r\n"),
              "[UnloadData]\nPassword=****\nIncludeUserDef=0\n");
    EXPECT_EQ(MaskedContent("password = s3\r\nPassword=\r\nPasswordHint=x"),
              "password =****\nPassword=\nPasswordHint=x");
}

}  // namespace
}  // namespace kelv::prm
