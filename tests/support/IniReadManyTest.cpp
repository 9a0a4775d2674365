/*
 * Checks the readers that fetch many INI values in one call against those that fetch a single
 * value. TrickyFiles supplies the contents and Names the section and key pairs; the pairs are
 * looked up both ways in each content, and the answers must agree. IniLookupAll is held to
 * IniLookup, IniReadStrs to IniReadStr, and IniReadSet to IniReadStrs. Agreement alone does not
 * say which answer is right, so the other tests state literal values for the first block, the
 * first key, defaults and fresh reading.
 */
#include <sys/stat.h>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/Cp1251.h"
#include "support/Ini.h"
#include "testsupport/TempFolder.h"

namespace kelv {
namespace {

// Files that trip a careless reader: repeated sections and keys, case, quotes, the byte
// order mark, lone CR line ends, a header without "]", names with blanks and tabs, a key
// line before any section, values of more than 2047 characters.
std::vector<std::string> TrickyFiles() {
    // The first two contents hold no key at all, so each name must come back as not found or as
    // its default. The long values lie around the 2047 limit: 3000 letters pass it, and 2046
    // letters with their two quotes make 2048.
    return {
        "",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF[A]\r\nk=bom\r\n",
        "[A]\r\nk=1\r\nk=2\r\n[A]\r\nk=3\r\nj=4\r\n",
        "[a]\nK=lower section\n[A]\nk=later\n",
        "[B]\rk=cr only\r[A]\rk=a\rj= spaced \r",
        "[A\r\nk=unterminated\r\n[B]]\r\nk=b\r\n",
        " \t[ A ] trailing\r\n \tk \t= \t\"quoted\" \t\r\nj='single'\r\nm=\"mixed'\r\n",
        "k=before any section\r\n[A]\r\nj=1\r\n",
        "[A]\r\nk\r\n=no key\r\nk==double\r\nj=\"\"\r\nm='\r\n",
        "[A]\r\n[B]\r\nk=in b\r\n[A]\r\nk=in a\r\n",
        Ru("[Раздел]\r\nКлюч=один\r\n[РАЗДЕЛ]\r\nключ=два\r\nё=e\r\nЁ=E\r\n"),
        "[A]\r\nk=" + std::string(3000, 'x') + "\r\nj=\"" + std::string(2046, 'y') + "\"\r\n",
        std::string("[A]\0\r\nk=nul\0inside\r\n", 23),
        "[A]\n\n\n   \n\t\nk=after blanks",
        "[A]\r\n[B\r\nk=open header\r\n",
        // A reader that jumps over a block to the next section line: "[" inside lines, a
        // line with "[" but no "]", a section line after blanks, a lone CR before one.
        "[D]\r\nv=a [A] inside\r\nw=[A]\r\nx[B]\r\n  \t[A]\r\nk=found\r\n",
        "[A]\r\nk=1\r\nj=2\r\nm=3\r\nnul=4\r\n[B\r\nk=not b\r\n[B]x\r\nk=b\r\n",
        "[B]\rk=b\r[A]k=no key\rk=a\r[A]\rj=later block\r",
        "x[A]\r\nk=no\r\n\t[A]\r\nk=yes\r\n[D]\r\n[A]\r\nj=no\r\n",
        // Names and values longer than a block of the scan, an "=" just past a line break.
        "[A]\r\n  a key longer than sixteen bytes \t=  = long value longer than sixteen\r\n"
        "j\r\n=no\r\nmmmmmmmmmmmmmmm\r=no\r\nm=yes\r\n",
    };
}

std::vector<IniName> Names() {
    // Static, so that a view of these strings kept in a returned name stays valid after the
    // function ends.
    static const std::string ruSection = Ru("раздел"), ruKey = Ru("КЛЮЧ"), yo = Ru("ё");
    // Some names match only after trimming or in another letter case, and some merely come close,
    // such as "B]" and "[A". The pair A and k stands here twice, because each slot has to be
    // filled even when two ask for the same key.
    return {{"A", "k"},
            {"A", "K"},
            {" a ", " k\t"},
            {"A", "j"},
            {"A", "m"},
            {"B", "k"},
            {"B]", "k"},
            {"", "k"},
            {"A", ""},
            {"A", "k="},
            {"A", "k\r"},
            {"C", "k"},
            {ruSection, ruKey},
            {ruSection, yo},
            {"A\r", "k"},
            {"A", "k"},
            {"[A", "k"},
            {"A", "nul"},
            {"A", "A KEY LONGER THAN SIXTEEN BYTES"}};
}

// IniLookup is the reference. An ASSERT here ends this helper and not the calling test, so after
// one mismatch the remaining files are not tried for that list of names.
void ExpectAgreementWithIniLookup(const std::vector<IniName>& names) {
    for (const std::string& content : TrickyFiles()) {
        // The slots start filled, so one that IniLookupAll fails to reset shows up as a value for
        // a name that is not there.
        std::vector<std::optional<std::string_view>> values(names.size(), "stale");
        IniLookupAll(content, names, values);
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE("file " + content.substr(0, 60) + " name [" +
                         std::string(names[i].section) + "] " + std::string(names[i].key));
            std::string expected;
            const bool found = IniLookup(content, names[i].section, names[i].key, expected);
            ASSERT_EQ(values[i].has_value(), found);
            if (found) {
                EXPECT_EQ(std::string(*values[i]), expected);
            }
        }
    }
}

TEST(IniLookupAll, AgreesWithIniLookupOnTrickyFiles) {
    ExpectAgreementWithIniLookup(Names());
}

// With few names, most blocks hold nothing that is looked for and are passed over whole.
TEST(IniLookupAll, AgreesWithIniLookupWhenPassingOverBlocks) {
    ExpectAgreementWithIniLookup({{"A", "k"}, {"A", "j"}, {"B", "k"}});
    ExpectAgreementWithIniLookup({{"A", "k"}});
    // Names need not follow the order of the file: B before A, with A twice, checks that each
    // answer lands in its own slot.
    ExpectAgreementWithIniLookup({{"B", "k"}, {"A", "k"}, {"A", "k"}});
}

TEST(IniLookupAll, TakesTheFirstKeyAndStopsAtNothingElse) {
    const std::string content = "[A]\r\nk=1\r\nk=2\r\n[A]\r\nj=3\r\n";
    // k is asked for in the first and last slots, and finding it once must fill both.
    const IniName names[] = {{"A", "k"}, {"A", "j"}, {"A", "k"}};
    std::optional<std::string_view> values[3];
    IniLookupAll(content, names, values);
    EXPECT_EQ(values[0], "1");
    EXPECT_FALSE(values[1].has_value());  // only the first block of a section is read
    EXPECT_EQ(values[2], "1");
}

TEST(IniLookupAll, HandlesMoreNamesThanFitOnTheStack) {
    std::string content = "[S]\r\n";
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) {
        keys.push_back("key" + std::to_string(i));
        content += keys.back() + "=" + std::to_string(i * 7) + "\r\n";
    }
    std::vector<IniName> names;
    // Filled after keys is complete, because growth of keys moves its strings, and a view taken
    // earlier of a short one would then point into freed memory.
    for (const auto& key : keys) names.push_back({"S", key});
    names.push_back({"S", "absent"});
    std::vector<std::optional<std::string_view>> values(names.size());
    IniLookupAll(content, names, values);
    // key1 is also the start of key10 to key19, so a match on the beginning alone could mix up 7
    // and 70.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(values[static_cast<size_t>(i)], std::to_string(i * 7));
    EXPECT_FALSE(values.back().has_value());
}

TEST(IniReadStrs, AgreesWithIniReadStrOnTrickyFiles) {
    test::TempFolder folder;
    const std::vector<IniName> names = Names();
    std::vector<IniRead> reads;
    for (size_t i = 0; i < names.size(); ++i)
        reads.push_back({names[i].section, names[i].key, i % 2 ? "  default " : ""});
    int n = 0;
    for (const std::string& content : TrickyFiles()) {
        const std::string path = folder / ("f" + std::to_string(n++) + ".ini");
        test::WriteFile(path, content);
        std::vector<std::string> values(reads.size(), "stale");
        // True tells that the file was read, not that a name was found: the empty file gives true
        // as well.
        EXPECT_TRUE(IniReadStrs(path, reads, values));
        for (size_t i = 0; i < reads.size(); ++i) {
            SCOPED_TRACE(path + " name [" + std::string(reads[i].section) + "] " +
                         std::string(reads[i].key));
            EXPECT_EQ(values[i],
                      IniReadStr(path, reads[i].section, reads[i].key, reads[i].defaultText));
        }
    }
}

TEST(IniReadStrs, ReadsEveryValueAfreshAtEachCall) {
    test::TempFolder folder;
    const std::string path = folder / "p.ini";
    const IniRead reads[] = {{"A", "k", "none"}, {"B", "j", "none"}};
    std::string values[2];
    test::WriteFile(path, "[A]\r\nk=1\r\n");
    ASSERT_TRUE(IniReadStrs(path, reads, values));
    EXPECT_EQ(values[0], "1");
    EXPECT_EQ(values[1], "none");
    // Same path, new text: answers kept from the first call would still be "1" and "none".
    test::WriteFile(path, "[A]\r\nk=2\r\n[B]\r\nj=3\r\n");
    ASSERT_TRUE(IniReadStrs(path, reads, values));
    EXPECT_EQ(values[0], "2");
    EXPECT_EQ(values[1], "3");
}

TEST(IniReadStrs, ReadsOnlyTheFirstBlockOfASection) {
    test::TempFolder folder;
    const std::string path = folder / "p.ini";
    // "[T" has no closing bracket, so it opens no section and c=3 stays in the first S block. b
    // stands in the second S block, which is not read, so it gets the default.
    test::WriteFile(path, "[S]\r\na=1\r\n[T\r\nc=3\r\n[S]\r\nb=2\r\n");
    const IniRead reads[] = {
        {"S", "a", "none"}, {"S", "b", "none"}, {"S", "c", "none"}, {"T", "c", "none"}};
    std::string values[4];
    ASSERT_TRUE(IniReadStrs(path, reads, values));
    EXPECT_EQ(values[0], "1");
    EXPECT_EQ(values[1], "none");
    EXPECT_EQ(values[2], "3");
    EXPECT_EQ(values[3], "none");
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(IniReadStr(path, reads[i].section, reads[i].key, "none"), values[i]) << i;
    }
}

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(IniReadStrs, GivesDefaultsForWhatIsNoRegularFile) {
    test::TempFolder folder;
    const IniRead reads[] = {{"A", "k", " def "}, {"A", "j", ""}};
    mkdir((folder / "folder.ini").c_str(), 0700);
    mkfifo((folder / "pipe.ini").c_str(), 0600);
    for (const std::string& path : {folder / "missing.ini", folder / "folder.ini",
                                    folder / "pipe.ini", std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        std::string values[2] = {"stale", "stale"};
        // The trimmed defaults are filled in although the call reports false, so a caller can use
        // the values without looking at the result.
        EXPECT_FALSE(IniReadStrs(path, reads, values));
        EXPECT_EQ(values[0], "def");
        EXPECT_EQ(values[1], "");
    }
}
#endif

TEST(IniReadStrs, ReadsAFileLargerThanOneRead) {
    test::TempFolder folder;
    const std::string path = folder / "big.ini";
    std::string content = "[A]\r\n";
    while (content.size() < 200000) content += "filler=" + std::string(100, 'f') + "\r\n";
    // k stands after some 200,000 bytes, so a reader that stops after its first buffer would miss
    // it, while filler has its first match near the start.
    content += "k=last\r\n";
    test::WriteFile(path, content);
    const IniRead reads[] = {{"A", "k", ""}, {"A", "filler", ""}};
    std::string values[2];
    ASSERT_TRUE(IniReadStrs(path, reads, values));
    EXPECT_EQ(values[0], "last");
    EXPECT_EQ(values[1], std::string(100, 'f'));
}

TEST(IniReadSet, AgreesWithIniReadStrsOnTrickyFiles) {
    test::TempFolder folder;
    const std::vector<IniName> names = Names();
    std::vector<IniRead> reads;
    // The two remainders give each mix of padded or empty default with the fourth field on or off;
    // slots 3, 9 and 15 have both a padded default and the field set.
    for (size_t i = 0; i < names.size(); ++i)
        reads.push_back({names[i].section, names[i].key, i % 2 ? "  default " : "", i % 3 == 0});
    // One set serves all the files below, so nothing found in one file may show up in the answer
    // for the next.
    const IniReadSet set(reads);
    ASSERT_EQ(set.size(), reads.size());
    int n = 0;
    for (const std::string& content : TrickyFiles()) {
        const std::string path = folder / ("f" + std::to_string(n++) + ".ini");
        test::WriteFile(path, content);
        std::vector<std::string> expected(reads.size());
        ASSERT_TRUE(IniReadStrs(path, reads, expected));
        // Counts the calls because the comparisons stand inside the callback: if it never ran,
        // they would all be skipped and the test would still pass.
        int calls = 0;
        const IniFileState state =
            set.Read(path, [&](std::span<const std::string_view> values, IniFileState seen) {
                ++calls;
                EXPECT_EQ(seen, IniFileState::Read);
                ASSERT_EQ(values.size(), reads.size());
                for (size_t i = 0; i < reads.size(); ++i) {
                    SCOPED_TRACE(path + " name [" + std::string(reads[i].section) + "] " +
                                 std::string(reads[i].key));
                    EXPECT_EQ(std::string(values[i]), expected[i]);
                }
            });
        EXPECT_EQ(state, IniFileState::Read);
        EXPECT_EQ(calls, 1);
    }
}

TEST(IniReadSet, ReadsEveryValueAfreshAtEachCall) {
    test::TempFolder folder;
    const std::string path = folder / "p.ini";
    const IniRead reads[] = {{"A", "k", "none"}, {"B", "j", "none"}};
    const IniReadSet set(reads);
    std::vector<std::string> seen;
    auto keep = [&](std::span<const std::string_view> values, IniFileState) {
        // Copies the views into strings of its own, since the checks run after Read has returned.
        seen.assign(values.begin(), values.end());
    };
    test::WriteFile(path, "[A]\r\nk=1\r\n");
    set.Read(path, keep);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "none"}));
    // The value is trimmed, freed of its quotes and trimmed again, so the blank after the 3 goes
    // too.
    test::WriteFile(path, "[A]\r\nk=2\r\n[B]\r\nj= \"3 \" \r\n");
    set.Read(path, keep);
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "3"}));
}

#ifndef _WIN32  // FIFOs, devices, links, modes or mounts: POSIX only
TEST(IniReadSet, GivesDefaultsAndTellsWhatIsNoRegularFile) {
    test::TempFolder folder;
    // The fourth field keeps a default as it stands: " raw " comes back with its blanks, while "
    // def " is trimmed to "def".
    const IniRead reads[] = {{"A", "k", " def "}, {"A", "j", ""}, {"A", "m", " raw ", true}};
    const IniReadSet set(reads);
    mkdir((folder / "folder.ini").c_str(), 0700);
    mkfifo((folder / "pipe.ini").c_str(), 0600);
    // The 10 bytes before the filler and 2 after it put the file 12 bytes over kIniFileLimit. Its
    // k=1 must not be used: values[0] is the default for this file too.
    test::WriteFile(folder / "huge.ini",
                    "[A]\r\nk=1\r\n" + std::string(kIniFileLimit, 'x') + "\r\n");
    const std::pair<std::string, IniFileState> cases[] = {
        {folder / "missing.ini", IniFileState::Missing},
        {folder / "folder.ini", IniFileState::Unreadable},
        {folder / "pipe.ini", IniFileState::Unreadable},
        {"/dev/null", IniFileState::Unreadable},
        {folder / "huge.ini", IniFileState::TooLarge},
    };
    for (const auto& [path, want] : cases) {
        SCOPED_TRACE(path);
        int calls = 0;
        const IniFileState state =
            set.Read(path, [&](std::span<const std::string_view> values, IniFileState seen) {
                ++calls;
                EXPECT_EQ(seen, want);
                EXPECT_EQ(values[0], "def");
                EXPECT_EQ(values[1], "");
                EXPECT_EQ(values[2], " raw ");
            });
        EXPECT_EQ(state, want);
        EXPECT_EQ(calls, 1);
    }
}
#endif

}  // namespace
}  // namespace kelv
