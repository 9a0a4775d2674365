#include "support/CommandLineMask.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(MaskPasswordSwitches, HidesEveryPasswordOutsideQuotes) {
    struct Case {
        const char* line;
        const char* shown;
    };
    const Case cases[] = {
        {"/D /N /P", "/D /N /P"},
        {"/Nuser /Psecret /D", "/Nuser /P**** /D"},
        {"/P\"my pass\" x", "/P**** x"},
        {"\"/home/x/PRM/a.prm\"", "\"/home/x/PRM/a.prm\""},
        {"/Pa /pb /P", "/P**** /p**** /P"},
        {"\"/opt/1c/1cv7s\" CONFIG /DC:\\base /NAdmin /P123 /@\"/home/x/PRM/a.prm\"",
         "\"/opt/1c/1cv7s\" CONFIG /DC:\\base /NAdmin /P**** /@\"/home/x/PRM/a.prm\""},
        {"/psecret", "/p****"},
        {"/P\"unterminated pass", "/P****"},
        {"x/Py", "x/P****"},
        {"", ""},
        {"/", "/"},
        {"/P  /N", "/P  /N"},
    };
    for (const auto& c : cases) EXPECT_EQ(MaskPasswordSwitches(c.line), c.shown) << c.line;
}

}  // namespace
}  // namespace kelv
