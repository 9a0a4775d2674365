// The program folder rules: --folder, KELVADRUN_FOLDER, the executable's folder when writable,
// the user's data folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/ProgramFolder.h"
#include "support/Cp1251.h"
#include "testsupport/ReadOnlyFile.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Sources whose executable lies in `executableFolder` (UTF-8, ending in "/").
ProgramFolderSources SourcesIn(const std::string& executableFolder) {
    // The option, the environment, the data folder and the home stay at their defaults, so each
    // test adds only the source it is about and nothing from the real environment gets in. The
    // executable need not exist, as only its path is given.
    ProgramFolderSources sources;
    sources.executablePath = executableFolder + "kelvadrun";
    sources.workingFolder = "/";
    return sources;
}

// The mask drops the file type and keeps the permissions with the setuid, setgid and sticky bits,
// so comparing with 0700 also fails when one of those is set. For a path that does not exist the
// zeroed struct gives 0.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(ProgramFolder, OptionBeforeEnvironmentBeforeExecutableFolder) {
    TempFolder exe("kelv-exe"), chosen("kelv-chosen"), other("kelv-other");
    struct Case {
        std::optional<std::string> option;
        std::string environment;
        std::string expected;
        ProgramFolderSource source;
    };
    // Each of the first three rows takes away the winner of the row before, so the next source in
    // order has to step in. An empty environment value counts as not set.
    const Case cases[] = {
        {chosen.path(), other.path(), chosen.path(), ProgramFolderSource::Option},
        {std::nullopt, other.path(), other.path(), ProgramFolderSource::Environment},
        {std::nullopt, "", exe.path(), ProgramFolderSource::Executable},
        // Without the trailing "/" and with "." and ".." parts.
        {chosen.path() + "./x/..", "", chosen.path(), ProgramFolderSource::Option},
    };
    for (const Case& c : cases) {
        ProgramFolderSources sources = SourcesIn(exe.path());
        sources.option = c.option;
        sources.environment = c.environment;
        const ProgramFolder folder = ResolveProgramFolder(sources);
        EXPECT_EQ(folder.error, "") << c.expected;
        // The resolved path is in Windows-1251 and ends in "/", however the choice was spelled.
        EXPECT_EQ(folder.path, Utf8ToCp1251(c.expected));
        EXPECT_EQ(folder.source, c.source) << c.expected;
    }
}

TEST(ProgramFolder, RelativeChoiceIsTakenUnderTheWorkingFolder) {
    TempFolder exe("kelv-exe"), work("kelv-work");
    // Both sources follow the same rule: "data/a" becomes the working folder plus "data/a/", and
    // the executable's folder plays no part.
    for (bool byOption : {true, false}) {
        ProgramFolderSources sources = SourcesIn(exe.path());
        sources.workingFolder = work.path();
        if (byOption)
            sources.option = "data/a";
        else
            sources.environment = "data/b";
        const ProgramFolder folder = ResolveProgramFolder(sources);
        EXPECT_EQ(folder.error, "");
        EXPECT_EQ(folder.path, Utf8ToCp1251(work / (byOption ? "data/a/" : "data/b/")));
    }
}

TEST(ProgramFolder, MissingChosenFolderIsMadeForItsOwnerOnly) {
    TempFolder exe("kelv-exe"), base("kelv-base");
    ProgramFolderSources sources = SourcesIn(exe.path());
    // Two levels are missing, and the name has a blank and Cyrillic letters. The folder on disk
    // carries the UTF-8 name, though the returned path is in Windows-1251.
    sources.option = base / "one/two Папка";
    const ProgramFolder folder = ResolveProgramFolder(sources);
    ASSERT_EQ(folder.error, "");
    EXPECT_EQ(folder.path, Utf8ToCp1251(base / "one/two Папка/"));
    EXPECT_TRUE(fs::is_directory(base / "one/two Папка"));
    // The level in between is made by the same call and must be closed to others too.
    EXPECT_EQ(ModeOf(base / "one"), 0700u);
    EXPECT_EQ(ModeOf(base / "one/two Папка"), 0700u);
}

TEST(ProgramFolder, FindMakesNothing) {
    TempFolder exe("kelv-exe"), base("kelv-base");
    ProgramFolderSources sources = SourcesIn(exe.path());
    sources.environment = base / "later";
    // Find works out the same path, with its closing "/", but leaves the disk alone; the default
    // use would make the folder.
    const ProgramFolder folder = ResolveProgramFolder(sources, ProgramFolderUse::Find);
    EXPECT_EQ(folder.error, "");
    EXPECT_EQ(folder.path, Utf8ToCp1251(base / "later/"));
    EXPECT_FALSE(Exists(base / "later"));
}

TEST(ProgramFolder, ChosenFolderThatCannotBeMadeIsNamedInTheError) {
    TempFolder exe("kelv-exe"), base("kelv-base");
    WriteFile(base / "file", "x");
    struct Case {
        std::optional<std::string> option;
        std::string environment;
        const char* note;
    };
    // A regular file stands in the way, once as a parent and once as the chosen folder itself.
    // Both count as a folder that cannot be made, and the note tells the user which setting to
    // correct.
    const Case cases[] = {
        {base / "file/sub", "", "(--folder)"},
        {std::nullopt, base / "file/sub", "(KELVADRUN_FOLDER)"},
        {base / "file", "", "(--folder)"},
    };
    for (const Case& c : cases) {
        ProgramFolderSources sources = SourcesIn(exe.path());
        sources.option = c.option;
        sources.environment = c.environment;
        const ProgramFolder folder = ResolveProgramFolder(sources);
        const std::string named = c.option ? *c.option : c.environment;
        EXPECT_EQ(folder.path, "") << named;
        // The text is Windows-1251 and is converted before the Cyrillic comparison; the notes are
        // plain ASCII and can be compared as they are. The name appears with the "/" added, as in
        // "file/sub/".
        EXPECT_THAT(Cp1251ToUtf8(folder.error), HasSubstr("нельзя создать : " + named + "/"));
        EXPECT_THAT(folder.error, HasSubstr(c.note)) << named;
    }
    EXPECT_EQ(ReadFile(base / "file"), "x");
}

TEST(ProgramFolder, EmptyOptionIsAnError) {
    TempFolder exe("kelv-exe");
    ProgramFolderSources sources = SourcesIn(exe.path());
    // An option given but empty is not the same as no option: it ends in an error and does not
    // pass on to the next source, unlike an empty environment value.
    sources.option = "";
    const ProgramFolder folder = ResolveProgramFolder(sources);
    EXPECT_EQ(folder.path, "");
    EXPECT_THAT(folder.error, HasSubstr("(--folder)"));
}

TEST(ProgramFolder, NameOutsideWindows1251IsRefusedBeforeAnythingIsMade) {
    TempFolder exe("kelv-exe"), base("kelv-base");
    ProgramFolderSources sources = SourcesIn(exe.path());
    // These characters have no Windows-1251 form, so the resulting path could not be expressed.
    // The refusal has to come before the folder is made, or an unusable one would be left behind.
    sources.option = base / "日本";
    const ProgramFolder folder = ResolveProgramFolder(sources);
    EXPECT_EQ(folder.path, "");
    EXPECT_THAT(folder.error, HasSubstr("Windows-1251"));
    EXPECT_FALSE(Exists(base / "日本"));
}

// The executable's folder on a read-only mount (as /usr/bin for a user): the user's data folder.
class ReadOnlyExecutableFolder : public ::testing::Test {
  protected:
    // Members of the fixture outlive the test body, so the read-only mount, a local there, is gone
    // before these folders are destroyed.
    TempFolder exe{"kelv-exe"}, home{"kelv-home"};
};

TEST_F(ReadOnlyExecutableFolder, GivesTheDataFolder) {
    ReadOnlyMountHere readOnly(exe.path());
    // Making the mount may not be possible where the tests run; the test is then skipped, not
    // failed.
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    struct Case {
        std::string dataHome;
        std::string expected;
    };
    // An absolute data home is used directly; an empty or relative one gives way to .local/share
    // under the home. The last two rows share a folder, so the third finds it already there.
    const Case cases[] = {
        {home / "data", home / "data/kelvadrun/"},
        {"", home / ".local/share/kelvadrun/"},
        {"relative/data", home / ".local/share/kelvadrun/"},  // not absolute: ignored
    };
    for (const Case& c : cases) {
        ProgramFolderSources sources = SourcesIn(exe.path());
        sources.dataHome = c.dataHome;
        sources.home = home.path();
        const ProgramFolder folder = ResolveProgramFolder(sources);
        EXPECT_EQ(folder.error, "") << c.expected;
        EXPECT_EQ(folder.path, Utf8ToCp1251(c.expected));
        EXPECT_EQ(folder.source, ProgramFolderSource::DataHome);
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.expected;
        EXPECT_EQ(ModeOf(c.expected), 0700u) << c.expected;
    }
    EXPECT_TRUE(fs::is_empty(exe.path()));
}

TEST_F(ReadOnlyExecutableFolder, WithoutAnyHomeIsAnError) {
    ReadOnlyMountHere readOnly(exe.path());
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    // Neither a data home nor a home is given, so no source is left; the working folder is not
    // used as a last resort.
    const ProgramFolder folder = ResolveProgramFolder(SourcesIn(exe.path()));
    EXPECT_EQ(folder.path, "");
    EXPECT_THAT(folder.error, HasSubstr("XDG_DATA_HOME"));
}

TEST(ProgramFolder, ChosenFolderOnAReadOnlyMountIsRefused) {
    TempFolder exe("kelv-exe"), base("kelv-base");
    // Has to be made before the mount, after which nothing can be created under base.
    fs::create_directory(base / "kept");
    ReadOnlyMountHere readOnly(base.path());
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    struct Case {
        std::string option;
        const char* says;
    };
    // The message depends on what exists: "kept" is there but cannot be written to, while "new"
    // cannot even be made.
    const Case cases[] = {
        {base / "kept", "нельзя писать : "},
        {base / "new", "нельзя создать : "},
    };
    for (const Case& c : cases) {
        ProgramFolderSources sources = SourcesIn(exe.path());
        sources.option = c.option;
        // A folder the user chose is never swapped for another: the writable executable's folder
        // is at hand here, yet the result is an error.
        const ProgramFolder folder = ResolveProgramFolder(sources);
        EXPECT_EQ(folder.path, "");
        EXPECT_THAT(Cp1251ToUtf8(folder.error), HasSubstr(c.says + c.option + "/"));
    }
    EXPECT_FALSE(Exists(base / "new"));
}

}  // namespace
}  // namespace kelv::test
