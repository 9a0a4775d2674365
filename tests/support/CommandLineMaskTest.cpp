#include "support/CommandLineMask.h"

#include <gtest/gtest.h>

#include "platform/ProcessStart.h"

namespace kelv {
namespace {

std::string Shown(std::string_view line) {
    return MaskPasswordArguments(line, SplitCommandLine);
}

TEST(MaskPasswordArguments, HidesEveryArgumentThatReachesTheProgramAsAPassword) {
    struct Case {
        const char* line;
        const char* shown;
    };
    const Case cases[] = {
        // The plain forms show what they always showed.
        {"p /D /N /P", "p /D /N /P"},
        {"p /Nuser /Psecret /D", "p /Nuser /P**** /D"},
        {"p /Pa /pb /P", "p /P**** /p**** /P"},
        {"p /psecret", "p /p****"},
        {"\"/opt/1c/1cv7s\" CONFIG /DC:\\base /NAdmin /P123 /@\"/home/x/PRM/a.prm\"",
         "\"/opt/1c/1cv7s\" CONFIG /DC:\\base /NAdmin /P**** /@\"/home/x/PRM/a.prm\""},
        // Every quoting form: the whole argument goes, as written.
        {"p \"/Psec ret\" /D", "p /P**** /D"},
        {"p /\"Psec ret\" /D", "p /P**** /D"},
        {"p /N\\\"Admin /Psecret", "p /N\\\"Admin /P****"},
        {"p /P\"sec\\\"ret x\" /D", "p /P**** /D"},
        {"p /P\"my pass\" x", "p /P**** x"},
        {"p \"/psec\"ret", "p /p****"},
        {"p /P\"\"\"", "p /P****"},                 // a literal quote is a value
        {"p /P\"unterminated pass  ", "p /P****"},  // the blanks inside the quotes go too
        {"p /Psecret  ", "p /P****  "},             // blanks outside stay
        {"\"p\"/Psecret /D", "\"p\"/P**** /D"},     // right after the program's closing quote
        {"p\t/Psecret\t/D", "p\t/P****\t/D"},
        // What is no password stays, byte for byte.
        {"p \"/home/x/PRM/a.prm\"", "p \"/home/x/PRM/a.prm\""},
        {"p \"/P\"  /N", "p \"/P\"  /N"},
        {"p /P\"\" /D", "p /P\"\" /D"},    // the quotes add nothing: a bare /P
        {"p x/Py", "p x/Py"},              // the argument does not begin with /P
        {"p \"a /Pb\"", "p \"a /Pb\""},    // one argument holding a blank
        {"/Pprogram /D", "/Pprogram /D"},  // the program itself is no switch
        {"", ""},
        {"p", "p"},
        {"   ", "   "},
    };
    for (const auto& c : cases) EXPECT_EQ(Shown(c.line), c.shown) << c.line;
}

TEST(MaskPasswordArguments, TheConfiguratorReceivesWhatTheMaskSaysItDoes) {
    // Masked or not, the line splits into the same arguments but for the passwords.
    const char* lines[] = {"p /N\\\"Admin /Psecret /D", "p /P\"sec\\\"ret x\" /D",
                           "p \"/Psec ret\" /@\"a b.prm\"", "p \\\\\"/Px\"\\\\ /Q"};
    for (const char* line : lines) {
        auto expected = SplitCommandLine(line);
        for (size_t k = 1; k < expected.size(); ++k)
            if (IsPasswordArgument(expected[k])) expected[k] = "/P****";
        EXPECT_EQ(SplitCommandLine(Shown(line)), expected) << line;
    }
}

TEST(IsPasswordArgument, NeedsAValueAfterTheLetter) {
    EXPECT_TRUE(IsPasswordArgument("/Px"));
    EXPECT_TRUE(IsPasswordArgument("/p "));
    EXPECT_FALSE(IsPasswordArgument("/P"));
    EXPECT_FALSE(IsPasswordArgument("/Q1"));
    EXPECT_FALSE(IsPasswordArgument("P/x"));
}

}  // namespace
}  // namespace kelv
