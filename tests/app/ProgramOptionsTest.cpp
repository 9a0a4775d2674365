// The command line, parsed without any application object.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ProgramOptions.h"

namespace kelv::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each row is a whole command line that is parsed afresh, so no option carries over from the row
// before.
TEST(ProgramOptions, TableOfCommandLines) {
    struct Case {
        std::vector<std::string> arguments;  // after the program's name
        bool headless, help, version;
        const char* folder;  // nullptr: no --folder
        const char* error;   // beginning of the error line; "" when fine
    };
    // The rows fix rules that a change could break unseen: a single dash works like two for long
    // names, an empty folder value counts as given, and the last of two --folder options wins, so
    // a and then b gives b. Rows with an error text leave the other columns at false and nullptr,
    // whatever options stand before the mistake, because the loop compares just the error there.
    const Case cases[] = {
        {{}, false, false, false, nullptr, ""},
        {{"--headless"}, true, false, false, nullptr, ""},
        {{"-headless"}, true, false, false, nullptr, ""},
        {{"--folder", "/srv/k"}, false, false, false, "/srv/k", ""},
        {{"--folder=/srv/k"}, false, false, false, "/srv/k", ""},
        {{"--folder", "Папка 1"}, false, false, false, "Папка 1", ""},
        {{"--folder", ""}, false, false, false, "", ""},
        {{"--headless", "--folder", "a", "--folder", "b"}, true, false, false, "b", ""},
        {{"--help"}, false, true, false, nullptr, ""},
        {{"-h"}, false, true, false, nullptr, ""},
        {{"--version"}, false, false, true, nullptr, ""},
        {{"-v"}, false, false, true, nullptr, ""},
        {{"--headless", "--bogus"}, false, false, false, nullptr, "Unknown option 'bogus'"},
        {{"-x"}, false, false, false, nullptr, "Unknown option 'x'"},
        {{"--folder"}, false, false, false, nullptr, "Missing value after '--folder'"},
        {{"--headless", "stray"}, false, false, false, nullptr, "Unexpected argument 'stray'"},
        {{"--folder", "\xff\xfe"}, false, false, false, nullptr, "an argument is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"/usr/bin/kelvadrun"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::string shown;
        // The brackets keep empty and spaced arguments visible in a failure: the row with an empty
        // folder shows as [--folder] [].
        for (const auto& a : c.arguments) shown += " [" + a + "]";
        const ParsedOptions parsed = ParseProgramOptions(arguments);
        // The texts are matched from their start, so what follows the quoted name stays free, but
        // a line break inside would fail.
        if (*c.error) {
            EXPECT_THAT(parsed.error, StartsWith(c.error)) << shown;
            EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << shown;
            continue;
        }
        EXPECT_EQ(parsed.error, "") << shown;
        EXPECT_EQ(parsed.options.headless, c.headless) << shown;
        EXPECT_EQ(parsed.options.help, c.help) << shown;
        EXPECT_EQ(parsed.options.version, c.version) << shown;
        EXPECT_EQ(parsed.options.folder.has_value(), c.folder != nullptr) << shown;
        // A missing folder has already been reported by the line above; the second condition keeps
        // the optional from being read while empty.
        if (c.folder && parsed.options.folder) {
            EXPECT_EQ(*parsed.options.folder, c.folder) << shown;
        }
    }
}

TEST(ProgramOptions, UsageNamesTheProgramAndEveryOption) {
    const std::string usage = ProgramUsage("kelvadrun");
    EXPECT_THAT(usage, StartsWith("Usage: kelvadrun [options]\n"));
    for (const char* option : {"--headless", "--folder <DIR>", "--status", "--help", "--version"})
        EXPECT_THAT(usage, HasSubstr(option)) << option;
}

TEST(ProgramOptions, VersionNamesTheProgramAndTheToolkit) {
    // The text after "6." is left open, so the test holds for every Qt 6 release.
    EXPECT_THAT(ProgramVersionText(), StartsWith("Kelvadrun 1.03\nQt 6."));
}

TEST(ProgramOptions, StatusTakesTheFolderOption) {
    struct Case {
        std::vector<std::string> arguments;
        bool status;
        const char* folder;
    };
    const Case cases[] = {
        {{"--status"}, true, nullptr},
        {{"--status", "--folder", "/srv/k"}, true, "/srv/k"},
        {{"--folder=/srv/k", "-status"}, true, "/srv/k"},
        {{"--headless"}, false, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"kelvadrun"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ParsedOptions parsed = ParseProgramOptions(arguments);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.status, c.status) << c.arguments[0];
        // Absence becomes a text on both sides, so one comparison covers a missing folder, an
        // unexpected one and a wrong one.
        EXPECT_EQ(parsed.options.folder.value_or("<none>"), c.folder ? c.folder : "<none>");
    }
    // --status does not relax the parser: a stray word is refused as it is beside --headless.
    EXPECT_THAT(ParseProgramOptions({"kelvadrun", "--status", "stray"}).error,
                StartsWith("Unexpected argument 'stray'"));
}

}  // namespace
}  // namespace kelv::test
