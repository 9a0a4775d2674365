#include <gtest/gtest.h>

#include <string>

#include "platform/widgets/FileListBox.h"
#include "support/Cp1251.h"

namespace kelv {
namespace {

struct MaskCase {
    const char* name;  // UTF-8, held as Windows-1251
    const char* mask;
    bool matches;
};

// Plain masks are matched byte by byte and the rest through a regular expression: both give the
// same answers, a Cyrillic name takes one "?" per letter, and Cyrillic case is folded too.
TEST(MatchesMask, TableOfWildcardCases) {
    const MaskCase cases[] = {
        {"base0001.ini", "base*.ini", true},
        {"BASE0001.INI", "base????.ini", true},
        {"base01.ini", "base????.ini", false},
        {"a.b.c", "*.*.*", true},
        {"abc", "a*b*c", true},
        {"acb", "a*b*c", false},
        {"abc", "*", true},
        {"", "*", true},
        {"", "?", false},
        {"Жук.ini", "???.ini", true},
        {"Жук.ini", "ж*.INI", true},
        {"жук.ini", "Ж*.ini", true},
        {"Жук.ini", "[жЖ]*.ini", true},
        {"Бук.ini", "[жЖ]*.ini", false},
        {"x.ini", "*.ini*", true},
        {"x.inix", "*.ini", false},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(MatchesMask(Ru(c.name), Ru(c.mask)), c.matches) << c.name << " / " << c.mask;
}

}  // namespace
}  // namespace kelv
