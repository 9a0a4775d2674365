/*
 * Checks the string helpers for single-byte Windows-1251 text: trimming, stripping by character
 * set, upper-casing, reading yes/no words, replacing characters and picking words. Most tests walk
 * a table, and the input is printed when a case fails. The helpers that change their argument in
 * place get a fresh copy for each case. Russian literals pass through Ru() first, so that one
 * letter is one byte by the time a helper sees it.
 */
#include "support/Text.h"

#include <gtest/gtest.h>

#include "support/Cp1251.h"

namespace kelv {
namespace {

TEST(TrimSpaces, RemovesOnlyBlanksAtTheEnds) {
    struct Case {
        std::string in, out;
    };
    // Only the space counts as a blank. Tab, CR, LF and the no-break space \xA0 stay, so "\ta "
    // loses just its last character.
    const Case cases[] = {
        {"", ""},
        {"     ", ""},
        {"\ta ", "\ta"},
        {"  a b  ", "a b"},
        {"\xA0x\xA0", "\xA0x\xA0"},
        {"x\r\n", "x\r\n"},
    };
    for (const auto& c : cases) {
        std::string t = c.in;
        TrimSpaces(t);
        EXPECT_EQ(t, c.out) << c.in;
        EXPECT_EQ(TrimmedCopy(c.in), c.out) << c.in;
    }
    std::string left = "  a  ", right = "  a  ";
    TrimSpacesLeft(left);
    TrimSpacesRight(right);
    EXPECT_EQ(left, "a  ");
    EXPECT_EQ(right, "  a");
}

TEST(StripChars, RemovesSetMembersAtTheEndsOnly) {
    const CharSet blankQuote = MakeCharSet(" \"");
    struct Case {
        std::string in, out;
    };
    // Blanks and quotes go in whatever order they stand at the ends, while the quote inside "a\"b"
    // stays.
    const Case cases[] = {
        {"  \"C:\\x.prm\" ", "C:\\x.prm"},
        {"\"\"", ""},
        {"\"a\"b\"", "a\"b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string t = c.in;
        StripChars(blankQuote, t);
        EXPECT_EQ(t, c.out) << c.in;
    }
    std::string l = "\"a\"", r = "\"a\"";
    StripCharsLeft(blankQuote, l);
    StripCharsRight(blankQuote, r);
    EXPECT_EQ(l, "a\"");
    EXPECT_EQ(r, "\"a");
}

TEST(UpCaseRu, MapsLatinAndRussianLettersOnly) {
    std::string t = Ru("ёлка Zed");
    UpCaseRu(t);
    EXPECT_EQ(t, Ru("ЁЛКА ZED"));
    // Every byte value is tried. Codes a-z and 224-255 drop by 32 (97 becomes 65), and 184 (ё)
    // goes to 168, outside that pattern. The result is compared as unsigned char, because where
    // char is signed 224 would read as -32.
    for (int code = 0; code < 256; ++code) {
        char c = static_cast<char>(code);
        UpCaseCharRu(c);
        int expected = code;
        if ((code >= 'a' && code <= 'z') || code >= 224) expected = code - 32;
        if (code == 184) expected = 168;
        EXPECT_EQ(static_cast<unsigned char>(c), expected) << code;
    }
}

TEST(TextToBool, AcceptsTheYesWordsOnly) {
    struct Case {
        std::string text;
        bool def;
        bool result;
    };
    // The default counts only for empty or blank text. Any other text outside the yes words gives
    // false, even with a default of true. Spaces around a word are dropped but a tab is not, so
    // "\tyes" is false.
    const Case cases[] = {
        {"yes", false, true},    {Ru(" Да "), false, true},   {"true", false, true},
        {"1", false, true},      {"Y", false, true},          {Ru("д"), false, true},
        {"N", true, false},      {"0", true, false},          {"FALSE", true, false},
        {"-1", true, false},     {"2", true, false},          {"T", true, false},
        {"YES!", true, false},   {"Yes please", true, false}, {"", true, true},
        {"", false, false},      {"   ", true, true},         {"   ", false, false},
        {"\tyes", false, false},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToBool(c.text, c.def), c.result) << c.text;
}

TEST(ReplaceChars, ReplacesInOrOutOfTheSet) {
    std::string t = "12:3a";
    // With false the characters outside the set are replaced, with true those inside it.
    ReplaceChars(false, MakeCharSet("0123456789"), '_', t);
    EXPECT_EQ(t, "12_3_");
    std::string u = "a.b.c";
    ReplaceChars(true, MakeCharSet("."), '_', u);
    EXPECT_EQ(u, "a_b_c");
}

TEST(TryExtractWord, FollowsTheWorkedExamples) {
    const CharSet set = MakeCharSet(",;");
    struct Case {
        const char* text;
        unsigned number;
        bool ok;
        const char* word;
    };
    // Neighbouring separators count as one, so word 3 of "a;b;;c" is "c", but a blank between two
    // separators makes an empty word. Number 0 asks for the whole text without separators and
    // blanks at its ends. In the last case 256 must not wrap to 0, which would return "a;b".
    const Case cases[] = {
        {"a;b;;c", 3, true, "c"},
        {"a;b;;c", 4, false, ""},
        {" ;;x ; y;", 1, true, "x"},
        {" ;;x ; y;", 2, true, "y"},
        {" ;;x ; y;", 0, true, "x ; y"},
        {"a, ,b", 2, true, ""},
        {"a, ,b", 3, true, "b"},
        {";;;", 1, false, ""},
        {";;;", 0, true, ""},
        {"   ", 0, false, ""},
        {"", 1, false, ""},
        {"a;b", 256, false, ""},
    };
    for (const auto& c : cases) {
        // The junk shows that a failed call empties the output instead of leaving it alone.
        std::string word = "junk";
        EXPECT_EQ(TryExtractWord(set, c.text, c.number, word), c.ok) << c.text << " " << c.number;
        EXPECT_EQ(word, c.word) << c.text << " " << c.number;
        EXPECT_EQ(ExtractWord(set, c.text, c.number), c.word) << c.text << " " << c.number;
    }
    std::string word;
    EXPECT_TRUE(TryExtractWord(MakeCharSet(";"), ";;", 0, word));
    EXPECT_EQ(word, "");
}

}  // namespace
}  // namespace kelv
