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

}  // namespace
}  // namespace kelv
