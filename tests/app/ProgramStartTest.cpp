// The built program's start as a user or a service meets it: the command line, the program
// folder, a display that cannot be opened, the journal's priorities.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ChildProcess.h"
#include "scheduler/SchedulerFixtures.h"
#include "support/Cp1251.h"
#include "testsupport/ReadOnlyFile.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace fs = std::filesystem;

// The variables that name a display, removed: the program sees no desktop.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                             "KELVADRUN_FOLDER"};

// Takes the list by value, so a shared constant such as kNoDisplay stays as it is, and puts the
// additions last: a variable that the base list removes can be set again by a later entry.
std::vector<std::string> With(std::vector<std::string> env, const std::vector<std::string>& more) {
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

// The names in `folder`, sorted.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Text without a line break comes back whole, because find then gives npos; empty text gives an
// empty line.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST(ProgramStart, CommandLineTable) {
    TempFolder folder("kelv-options"), output("kelv-options-out");
    const std::string name = UniqueName("kelvadrun-opt");
    const std::string program = CopyProgram(folder, name);
    const std::string named = folder / "named";  // --folder of the cases: never made
    struct Case {
        std::vector<std::string> args;
        int status;
        // Matched with StartsWith, so an empty text here accepts any output; the error line below
        // is compared whole, so an empty text there demands an empty first line.
        std::string out;  // beginning of standard output
        std::string err;  // first line of standard error
    };
    // Help wins over a valid --folder, and a mistake wins over the options before it: rows of both
    // kinds name a folder that must still not exist afterwards. Status 0 goes with help and
    // version, 2 with a wrong command line.
    const Case cases[] = {
        {{"--help"}, 0, "Usage: " + name + " [options]\n", ""},
        {{"--folder", named, "-h"}, 0, "Usage: " + name + " [options]\n", ""},
        {{"--version"}, 0, "Kelvadrun 1.03\nQt 6.", ""},
        {{"--headless", "--folder", named, "--bogus"}, 2, "", name + ": Unknown option 'bogus'."},
        {{"--headless", "--folder"}, 2, "", name + ": Missing value after '--folder'."},
        {{"--headless", "stray"}, 2, "", name + ": Unexpected argument 'stray'."},
    };
    for (const Case& c : cases) {
        const std::string shown = c.args.back();
        ChildProcess child(program, c.args, kNoDisplay, output.path());
        EXPECT_EQ(child.wait(), c.status) << shown << "\n" << child.err();
        EXPECT_THAT(child.out(), StartsWith(c.out)) << shown;
        EXPECT_EQ(FirstLine(child.err()), c.err) << shown;
        // A mistake is followed by the usage.
        if (c.status == 2) {
            EXPECT_THAT(child.err(), HasSubstr("\nUsage: " + name)) << shown;
        }
        // Nothing made: neither the named folder nor anything beside the program.
        EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{name}) << shown;
    }
}

// A display number with no X server: no socket file, no lock file, no abstract socket.
std::string DeadDisplay() {
    std::string sockets;
    {
        // One snapshot of the kernel's socket table serves the whole search; abstract sockets have
        // no file and are listed here with a leading @.
        std::ifstream in("/proc/net/unix");
        sockets.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The process id spreads the starting points of tests that run side by side: id 12345 starts
    // at 5000 + 345 = 5345. The search then goes up until a number is free.
    for (int n = 5000 + getpid() % 3000;; ++n) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        // The line break ends the name, so that X5345 is not found inside X53451.
        if (!Exists(socket) && !Exists("/tmp/.X" + std::to_string(n) + "-lock") &&
            sockets.find("@" + socket + "\n") == std::string::npos)
            return ":" + std::to_string(n);
    }
}

TEST(ProgramStart, DisplayThatCannotBeOpenedGivesOneLineAndStatusOne) {
    TempFolder folder("kelv-deaddisplay"), output("kelv-deaddisplay-out");
    const std::string name = UniqueName("kelvadrun-dead");
    const std::string display = DeadDisplay();
    ChildProcess child(CopyProgram(folder, name), {},
                       With(kNoDisplay, {"DISPLAY=" + display, "XDG_SESSION_TYPE"}), output.path());
    EXPECT_EQ(child.wait(), 1) << child.err();
    const std::string err = child.err();
    EXPECT_THAT(err, HasSubstr("DISPLAY=" + display));
    EXPECT_THAT(err, HasSubstr("--headless"));
    // The display and the hint at --headless must share one line, so a message of Qt's own beside
    // it fails the test.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{name});
}

TEST(ProgramStart, FolderOptionHoldsEveryFileOfTheProgram) {
    TempFolder folder("kelv-folderopt"), data("kelv-folderopt-data");
    // Not created here: the program has to make the folder itself, and its Cyrillic name also has
    // to pass into the Windows-1251 settings file.
    const std::string chosen = data / "Программа";
    const std::string name = UniqueName("kelvadrun-fo");
    // KELV_EXIT_AFTER_STARTUP lets the program end by itself after its start, so wait() returns
    // without a signal.
    ChildProcess child(CopyProgram(folder, name), {"--headless", "--folder", chosen},
                       With(kNoDisplay, {"KELV_EXIT_AFTER_STARTUP=1"}), data.path());
    ASSERT_EQ(child.wait(), 0) << child.err();
    for (const char* part : {"TASK", "PRM", "ZIP", "Kelvadrun.ini"})
        EXPECT_TRUE(Exists(chosen + "/" + part)) << part;
    // The option was given without a closing slash; the settings hold the path with one.
    EXPECT_THAT(ReadFile(chosen + "/Kelvadrun.ini"), HasSubstr(Ru("Dir=" + chosen + "/\r\n")));
    bool protocol = false;
    for (const std::string& entry : NamesIn(chosen)) protocol = protocol || entry[0] == '~';
    EXPECT_TRUE(protocol);
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{name});
}

TEST(ProgramStart, FolderThatCannotBeMadeIsNamedAndNothingIsMade) {
    TempFolder folder("kelv-badfolder"), output("kelv-badfolder-out");
    WriteFile(folder / "plain-file", "kept");
    // A path that leads through a plain file cannot be created by anyone, root included, so the
    // test does not depend on file permissions.
    const std::string wanted = folder / "plain-file/sub";
    const std::string name = UniqueName("kelvadrun-bad");
    ChildProcess child(CopyProgram(folder, name), {"--headless"},
                       With(kNoDisplay, {"KELVADRUN_FOLDER=" + wanted}), output.path());
    EXPECT_EQ(child.wait(), 1);
    EXPECT_THAT(child.err(), HasSubstr(wanted + "/"));
    EXPECT_THAT(child.err(), HasSubstr("KELVADRUN_FOLDER"));
    EXPECT_EQ(child.out(), "");
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{name, "plain-file"}));
    EXPECT_EQ(ReadFile(folder / "plain-file"), "kept");
}

TEST(ProgramStart, ReadOnlyExecutableFolderGivesTheUsersDataFolder) {
    TempFolder folder("kelv-rofolder"), home("kelv-rohome");
    const std::string name = UniqueName("kelvadrun-ro");
    // Copied before the mount below, since after it the folder takes no more files.
    const std::string program = CopyProgram(folder, name);
    // The child is started from this thread, which sees the read-only mount.
    ReadOnlyMountHere readOnly(folder.path());
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    // HOME and XDG_DATA_HOME point into the temporary home, which keeps the real user's data out
    // of the test.
    ChildProcess child(program, {"--headless"},
                       With(kNoDisplay, {"KELV_EXIT_AFTER_STARTUP=1", "HOME=" + home.path(),
                                         "XDG_DATA_HOME=" + home / "data"}),
                       home.path());
    ASSERT_EQ(child.wait(), 0) << child.err();
    const std::string data = home / "data/kelvadrun";
    EXPECT_TRUE(Exists(data + "/Kelvadrun.ini"));
    EXPECT_TRUE(Exists(data + "/TASK"));
    struct stat info {};
    ASSERT_EQ(stat(data.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: the folder is open to its
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{name});
}

// Under systemd standard output is the journal's stream, named by JOURNAL_STREAM.
TEST(ProgramStart, JournalGetsThePriorityOfEachProtocolLine) {
    for (const bool journal : {true, false}) {
        TempFolder folder("kelv-journal");
        for (const char* sub : {"TASK", "PRM", "ZIP"}) fs::create_directory(folder / sub);
        // Scanning from the start, no configurator named: the due task gives an error line.
        WriteFile(folder / "Kelvadrun.ini", "[COOMON]\r\nExecTasksWithStart=1\r\n");
        ProfileSpec spec;
        spec.prmFile = folder / "PRM/a.prm";
        // Midnight on all seven days makes the task due at whatever moment the test runs.
        for (int day = 1; day <= 7; ++day) spec.times[day] = "00:00";
        WriteProfile(folder / "TASK/a.ini", spec);
        const std::string out = folder / "stdout.txt";
        WriteFile(out, "");
        struct stat info {};
        // JOURNAL_STREAM has the form device:inode, so the file must exist before the child
        // starts. With device 66 and inode 1200 the first pass gives 66:1200, which is the child's
        // own output, and the second 66:1201, which is not.
        ASSERT_EQ(stat(out.c_str(), &info), 0);
        // Without the journal JOURNAL_STREAM names another file (standard error's, say).
        const std::string stream = std::to_string(info.st_dev) + ":" +
                                   std::to_string(journal ? info.st_ino : info.st_ino + 1);
        ChildProcess child(
            CopyProgram(folder, UniqueName("kelvadrun-journal")), {"--headless"},
            With(kNoDisplay, {"JOURNAL_STREAM=" + stream, "KELV_SCAN_INTERVAL_MS=100"}),
            folder.path(), false, out);
        // The error line must be in the file before the signal, or the program could end before
        // its first scan; the interval of 100 ms keeps the wait short.
        ASSERT_TRUE(WaitForFileContaining(out, "Error !")) << child.err();
        child.signal(SIGTERM);
        ASSERT_EQ(child.wait(), 0) << child.err();
        std::istringstream lines(child.out());
        int errors = 0, others = 0;
        for (std::string line; std::getline(lines, line);) {
            const bool error = line.find("Error !") != std::string::npos;
            (error ? errors : others) += 1;
            // In the syslog scale 3 is an error and 6 is information, so the prefix must follow
            // the kind of line.
            if (journal) {
                EXPECT_THAT(line, StartsWith(error ? "<3>Error !" : "<6>")) << line;
            } else {
                EXPECT_THAT(line, ::testing::Not(::testing::ContainsRegex("^<[0-9]>"))) << line;
            }
        }
        // The counts keep the loop from passing on empty output.
        EXPECT_GE(errors, 1);
        EXPECT_GE(others, 3);  // the start banner and the exit banner among them
    }
}

}  // namespace
}  // namespace kelv::test
