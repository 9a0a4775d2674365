#include "support/Cp1251.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(Cp1251, ConvertsRussianBothWays) {
    EXPECT_EQ(Ru("Запуск"), "\xC7\xE0\xEF\xF3\xF1\xEA");
    EXPECT_EQ(Cp1251ToUtf8("\xC7\xE0\xEF\xF3\xF1\xEA"), "Запуск");
    EXPECT_EQ(Ru("ёЁ №"), "\xB8\xA8 \xB9");
    EXPECT_EQ(Cp1251ToUtf8("plain ascii"), "plain ascii");
    EXPECT_EQ(Cp1251ToUtf8(""), "");
}

TEST(Cp1251, EveryDefinedByteSurvivesTheRoundTrip) {
    for (int code = 1; code < 256; ++code) {
        if (code == 0x98) continue;  // no character in Windows-1251
        const std::string one(1, static_cast<char>(code));
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << code;
    }
    EXPECT_EQ(Cp1251ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp1251, UnmappableTextBecomesQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1251("a\xE6\xBC\xA2"
                           "b"),
              "a?b");  // a Chinese character
    EXPECT_EQ(Utf8ToCp1251("a\xFF"
                           "b"),
              "a?b");                        // not UTF-8
    EXPECT_EQ(Utf8ToCp1251("a\xD0"), "a?");  // cut sequence
    EXPECT_EQ(Cp1251ToUtf8("a\x98"
                           "b"),
              "a?b");
}

TEST(Cp1251, TheBytesAbove0x7FAreTheCharactersOfWindows1251) {
    EXPECT_EQ(Cp1251ToUtf8("\x80\x88\x96\xA0\xA5\xB4\xB9\xC0\xFF"), "Ђ€–\u00A0Ґґ№Ая");
    EXPECT_EQ(Utf8ToCp1251("Ђ€–\u00A0Ґґ№Ая"), "\x80\x88\x96\xA0\xA5\xB4\xB9\xC0\xFF");
}

TEST(Cp1251, MalformedUtf8BecomesOneQuestionMarkPerSequence) {
    EXPECT_EQ(Utf8ToCp1251("a\xC1\x81z"), "a?z");          // "A" written too long
    EXPECT_EQ(Utf8ToCp1251("a\xED\xA0\x80z"), "a?z");      // a surrogate
    EXPECT_EQ(Utf8ToCp1251("a\xF0\x9F\x98\x80z"), "a?z");  // outside Windows-1251
    EXPECT_EQ(Utf8ToCp1251("a\xE2\x82z"), "a?z");          // cut before its end
    EXPECT_EQ(Utf8ToCp1251("\x80\x80Я"), "??\xDF");        // stray continuation bytes
}

#ifndef _WIN32
// As glibc's iconv drops them; the Windows build makes them "?".
TEST(Cp1251, TagCharactersAreDropped) {
    EXPECT_EQ(Utf8ToCp1251("Я\xF3\xA0\x80\x81z"), "\xDFz");  // U+E0001
}
#endif

}  // namespace
}  // namespace kelv
