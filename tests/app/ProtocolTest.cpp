/*
 * Checks the list of protocol lines, its file for each day and the view that shows it, on a clock
 * set by hand and in a temporary folder. Lines enter through Append or, with Open, from the day's
 * file; Save writes the whole list to the file named by the clock's date. Open drops what was
 * held, loads the file, adds a start block of three lines and saves. ReadAhead may come before it,
 * but its result counts only while day and file still match. Observers pass appends and resets on,
 * and the view reads the protocol's own lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <filesystem>
#include <memory>

#include "platform/widgets/TextCodec.h"
#include "scheduler/Protocol.h"
#include "scheduler/ui/ProtocolView.h"
#include "support/Cp1251.h"
#include "testsupport/ManualClock.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {
namespace {

using ::testing::ElementsAre;

// The order of the members matters: the clock stands at a fixed moment and the folder exists
// before the protocol is built on its path, and destruction runs the other way round, so the
// protocol goes first.
class ProtocolTest : public ::testing::Test {
  protected:
    ManualClock clock{"27.03.2003 10:15:00"};
    TempFolder folder;
    Protocol protocol{folder.cp1251()};
    // Fixed to the 27th: it does not follow clock.set(), so tests that change the day name the
    // other file themselves.
    std::string todayFile() const { return folder / "~27_03_2003_log.txt"; }
};

TEST_F(ProtocolTest, SaveWritesEveryLineWithCrLfInWindows1251) {
    protocol.Append("");
    protocol.Append(Ru("Обновление списка задач : 27.03.2003 10:15:00"));
    protocol.Save();
    EXPECT_EQ(ReadFile(todayFile()),
              "\r\n" + Ru("Обновление списка задач : 27.03.2003 10:15:00") + "\r\n");
}

TEST_F(ProtocolTest, SaveReplacesTheFileAndFollowsTheDate) {
    protocol.Append("one");
    protocol.Save();
    protocol.Append("two");
    clock.set("28.03.2003 00:00:01");
    protocol.Save();
    EXPECT_EQ(ReadFile(todayFile()), "one\r\n");
    // The new day's file gets the whole list, not just the lines since midnight, while the old
    // day's file keeps its last save. SaveForDate below does the same for a date it is given,
    // whatever the clock says.
    EXPECT_EQ(ReadFile(folder / "~28_03_2003_log.txt"), "one\r\ntwo\r\n");
    protocol.SaveForDate("01.04.2003");
    EXPECT_EQ(ReadFile(folder / "~01_04_2003_log.txt"), "one\r\ntwo\r\n");
}

TEST_F(ProtocolTest, OpenLoadsTheDaysFileAndAppendsTheStartBlock) {
    WriteFile(todayFile(), "earlier\r\n\r\nlast\r\n");
    protocol.Append("dropped by the opening");
    protocol.Open();
    std::vector<std::string> lines;
    for (const auto& l : protocol.Lines()) lines.push_back(Cp1251ToUtf8(l));
    // Three loaded lines and the three of the start block, a blank, the asterisks and the banner;
    // the line appended before the opening is gone.
    EXPECT_THAT(lines, ElementsAre("earlier", "", "last", "", std::string(63, '*'),
                                   "ЗАПУСК ПРОГРАММЫ  Kelvadrun  : 27.03.2003 10:15:00"));
    EXPECT_EQ(ReadFile(todayFile()), protocol.FileContent());
}

TEST_F(ProtocolTest, OpenAcceptsLfAndALastLineWithoutEnd) {
    WriteFile(todayFile(), "a\nb\r\nc");
    protocol.Open();
    ASSERT_GE(protocol.Lines().size(), 3u);
    EXPECT_EQ(protocol.Lines()[0], "a");
    EXPECT_EQ(protocol.Lines()[1], "b");
    EXPECT_EQ(protocol.Lines()[2], "c");
    EXPECT_EQ(protocol.Lines()[3], "");
}

TEST_F(ProtocolTest, RefusedWriteKeepsTheLinesAndTheNextSaveTriesAgain) {
    // A folder where the file should be: the drive accepts files, the write is refused.
    std::filesystem::create_directory(todayFile());
    // A refused save must neither throw nor empty the list: the failure shows in LastSaveFailed
    // alone, and the next successful save clears it and writes the line that was held back.
    protocol.Append("kept");
    EXPECT_NO_THROW(protocol.Save());
    EXPECT_TRUE(protocol.LastSaveFailed());
    EXPECT_THAT(protocol.Lines(), ElementsAre("kept"));
    std::filesystem::remove(todayFile());
    protocol.Save();
    EXPECT_FALSE(protocol.LastSaveFailed());
    EXPECT_EQ(ReadFile(todayFile()), "kept\r\n");
}

TEST_F(ProtocolTest, UnreadableFileAtStartIsPassedOver) {
    WriteFile(todayFile(), "secret of another user\r\n");
    chmod(todayFile().c_str(), 0);
    // Root reads every file: the check runs as the user nobody in a child process. The lines
    // are the start block alone, kept in the window.
    auto check = [this] {
        // The result is 0 for success because it also serves as the exit status of the child
        // process below.
        protocol.Open();
        return protocol.Lines().size() == 3 && protocol.Lines()[0].empty() ? 0 : 1;
    };
    if (geteuid() != 0) {
        EXPECT_EQ(check(), 0);
        return;
    }
    // Lets the child enter the folder and write there once it has given up root.
    chmod(folder.path().c_str(), 0777);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: after setuid the process is no longer root and could not change
        // its group.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(9);
        // _exit runs no destructors, so the child neither removes the temporary folder that the
        // parent still needs nor goes on with the remaining tests.
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 9) << "cannot become the user nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The other user's file is not lost: the program could not replace it.
    EXPECT_EQ(ReadFile(todayFile()), "secret of another user\r\n");
}

TEST_F(ProtocolTest, ObserversHearAppendsAndResets) {
    std::vector<std::string> heard;
    size_t resets = 0;
    Protocol::Observer o;
    o.appended = [&](const std::string& line) { heard.push_back(line); };
    o.reset = [&](const ProtocolLines&) { ++resets; };
    protocol.AddObserver(o);
    protocol.Append("x");
    // Clear reports one reset and no append, so the list heard still holds just "x".
    protocol.Clear();
    EXPECT_THAT(heard, ElementsAre("x"));
    EXPECT_EQ(resets, 1u);
}

QStringList ViewLines(const ProtocolView& view) {
    QStringList lines;
    for (size_t row = 0; row < view.LineCount(); ++row) lines << view.LineText(row);
    return lines;
}

TEST_F(ProtocolTest, ViewShowsEveryLineAnEmptyFirstLineIncluded) {
    EnsureApplication();
    protocol.Append("before");
    ProtocolView view(protocol);
    EXPECT_EQ(view.objectName(), "RE_LOG");
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);  // read-only
    EXPECT_FALSE(view.wordWrap());
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    protocol.Clear();
    protocol.Append("");
    protocol.Append(Ru("Запуск"));
    EXPECT_EQ(ViewLines(view), QStringList({"", QString::fromUtf8("Запуск")}));
    WriteFile(todayFile(), "old\r\n");
    protocol.Open();
    // One line from the file and three from the start block.
    EXPECT_EQ(ViewLines(view).size(), 4);
    EXPECT_EQ(ViewLines(view).front(), "old");
    EXPECT_EQ(view.LineCount(), protocol.Lines().size());
}

TEST_F(ProtocolTest, LoadSplitsAtEveryKindOfLineEnd) {
    WriteFile(todayFile(), "a\r\nb\nc\rd\r\n\r\n\ne");
    protocol.Open();
    std::vector<std::string> lines(protocol.Lines().begin(), protocol.Lines().begin() + 7);
    // CR LF counts as one end, a lone LF or CR as one each. After "d", the file's second CR LF and
    // the lone LF close two empty lines, and "e" needs no end: seven lines, ten with the start
    // block.
    EXPECT_THAT(lines, ElementsAre("a", "b", "c", "d", "", "", "e"));
    EXPECT_EQ(protocol.Lines().size(), 10u);
}

TEST_F(ProtocolTest, LoadedLinesAreSavedWithCrLfWhateverTheirEnds) {
    WriteFile(todayFile(), "a\nb\rc\r\r\nd");
    protocol.Open();
    std::vector<std::string> lines(protocol.Lines().begin(), protocol.Lines().begin() + 5);
    EXPECT_THAT(lines, ElementsAre("a", "b", "c", "", "d"));
    const std::string saved = ReadFile(todayFile());
    // The CR after "c" ends that line and the CR LF after it closes an empty one. The five loaded
    // lines take 14 bytes, and the last two of the 16 are the start block's blank line.
    EXPECT_EQ(saved.substr(0, 16), "a\r\nb\r\nc\r\n\r\nd\r\n\r\n");
    EXPECT_EQ(saved, protocol.FileContent());
    EXPECT_EQ(protocol.Lines().size(), 8u);
}

TEST_F(ProtocolTest, OpenTakesTheLinesReadAheadAsItWouldReadThem) {
    WriteFile(todayFile(), "earlier\r\nlast\r\n");
    protocol.ReadAhead();
    // Called without FinishReadAhead: Open has to cope with a reading that may still be under way
    // and give the same lines as without it.
    protocol.Open();
    std::vector<std::string> lines(protocol.Lines().begin(), protocol.Lines().end());
    EXPECT_THAT(lines, ElementsAre("earlier", "last", "", std::string(63, '*'),
                                   Ru("ЗАПУСК ПРОГРАММЫ  Kelvadrun  : 27.03.2003 10:15:00")));
    EXPECT_EQ(ReadFile(todayFile()), protocol.FileContent());
}

TEST_F(ProtocolTest, OpenReadsTheFileOfItsOwnDayAfterAReadAhead) {
    WriteFile(todayFile(), "of the 27th\r\n");
    WriteFile(folder / "~28_03_2003_log.txt", "of the 28th\r\n");
    protocol.ReadAhead();
    clock.set("28.03.2003 00:00:01");
    protocol.Open();
    EXPECT_EQ(protocol.Lines().front(), "of the 28th");
    // The one line of the 28th and the start block; the lines read ahead for the 27th are not
    // used.
    EXPECT_EQ(protocol.Lines().size(), 4u);
}

TEST_F(ProtocolTest, OpenReadsAFileChangedAfterTheReadAhead) {
    WriteFile(todayFile(), "before\r\n");
    protocol.ReadAhead();
    // The reading must be over before the file is exchanged, or it could pick up the new content
    // and the test would prove nothing.
    protocol.FinishReadAhead();
    // Another file in its place, of another size.
    const std::string other = folder / "other.txt";
    WriteFile(other, "after the read ahead\r\nand one more\r\n");
    std::filesystem::rename(other, todayFile());
    protocol.Open();
    EXPECT_EQ(protocol.Lines().front(), "after the read ahead");
    EXPECT_EQ(protocol.Lines().size(), 5u);
}

TEST_F(ProtocolTest, ReadAheadOfNoFileLeavesTheOpeningToTheStartBlock) {
    protocol.ReadAhead();
    protocol.Open();
    EXPECT_EQ(protocol.Lines().size(), 3u);
    EXPECT_EQ(ReadFile(todayFile()), protocol.FileContent());
}

// The view follows appended lines while it shows the end, stays where the user scrolled to
// otherwise, and scrolls sideways to the end of the longest line.
TEST_F(ProtocolTest, ViewFollowsTheEndAndReachesTheLongestLine) {
    EnsureApplication();
    ProtocolView view(protocol);
    view.resize(185, 200);
    view.show();
    for (int i = 0; i < 200; ++i) protocol.Append("line " + std::to_string(i));
    QApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Row 199 is the last of 200; the scroll bar at its maximum must really bring that row into
    // sight.
    const QModelIndex last = view.model()->index(199, 0);
    EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(last)));

    bar->setValue(0);
    protocol.Append("while scrolled up");
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(view.LineText(200), "while scrolled up");

    const int before = view.horizontalScrollBar()->maximum();
    protocol.Append(std::string(300, 'x'));
    QApplication::processEvents();
    QScrollBar* sideways = view.horizontalScrollBar();
    EXPECT_GT(sideways->maximum(), before);
    const QFontMetrics metrics(view.font());
    // The maximum plus the viewport's width is the full width that scrolling can reach, so the
    // long line's last character can be seen.
    EXPECT_GE(sideways->maximum() + view.viewport()->width(),
              metrics.horizontalAdvance(QString(300, 'x')));
}

// Lines that come while the view was never shown reach its grid when it is shown.
TEST_F(ProtocolTest, ViewFitsItsGridToTheLongestLineWhenItIsFirstShown) {
    EnsureApplication();
    ProtocolView view(protocol);
    protocol.Append(std::string(120, 'x'));
    // A shorter line after the longest one: the grid must keep the greatest width and not take
    // that of the last line.
    protocol.Append("short");
    view.resize(185, 200);
    view.show();
    QApplication::processEvents();
    const QFontMetrics metrics(view.font());
    EXPECT_GE(view.gridSize().width(), 120 * metrics.horizontalAdvance(QLatin1Char('M')));
    EXPECT_EQ(view.gridSize().height(), metrics.lineSpacing());
    EXPECT_GE(view.horizontalScrollBar()->maximum() + view.viewport()->width(),
              metrics.horizontalAdvance(QString(120, 'x')));
}

// A loaded day that does not fit is shown from its first line, as the view shows a text it
// is given; the start block appended after it does not pull the view down.
TEST_F(ProtocolTest, ViewShowsALoadedDayFromItsTop) {
    EnsureApplication();
    std::string day;
    for (int i = 0; i < 500; ++i) day += "earlier " + std::to_string(i) + "\r\n";
    WriteFile(todayFile(), day);
    ProtocolView view(protocol);
    view.resize(185, 200);
    view.show();
    QApplication::processEvents();
    protocol.Open();
    QApplication::processEvents();
    // 500 loaded lines and the three of the start block.
    EXPECT_EQ(view.LineCount(), 503u);
    EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    // Back at the end, the view follows appended lines again.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    protocol.Append("at the end again");
    QApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
}

TEST_F(ProtocolTest, ViewHoldsNoCopyOfTheLines) {
    EnsureApplication();
    for (int i = 0; i < 1000; ++i) protocol.Append("line " + std::to_string(i));
    ProtocolView view(protocol);
    EXPECT_EQ(view.LineCount(), 1000u);
    // The protocol's bytes are what the view shows: a change in place shows at once.
    const_cast<char*>(protocol.Lines()[5].data())[0] = 'L';
    EXPECT_EQ(view.LineText(5), "Line 5");
}

TEST_F(ProtocolTest, ViewMayGoBeforeTheProtocol) {
    EnsureApplication();
    auto view = std::make_unique<ProtocolView>(protocol);
    // The protocol lives on after the view. Were the view's observer still registered, the Append
    // below would call into a destroyed object.
    view.reset();
    EXPECT_NO_THROW(protocol.Append("after the view"));
}

}  // namespace
}  // namespace kelv::test
