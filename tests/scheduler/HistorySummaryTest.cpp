/*
 * Checks the functions that turn run records into what the page and the report show: sorted and
 * filtered runs, the list of tasks, chart points, the last run of each task, and captions for
 * outcomes and durations. They work on vectors built by MakeRun, so no file or window is involved.
 * Two rules run through the tests: the start text orders the runs, and on equal starts the record
 * written later counts as newer.
 */
#include "scheduler/HistorySummary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scheduler/HistoryFixtures.h"

namespace kelv::test {
namespace {

// Reduces each run to its start and file name, enough to tell the records apart and to read the
// order from a failure message.
std::vector<std::string> Starts(const std::vector<RunRecord>& runs) {
    std::vector<std::string> out;
    for (const auto& r : runs) out.push_back(r.started + " " + TaskFileNameOf(r));
    return out;
}

TEST(RunsNewestFirst, SortsByStartAndFiltersByTask) {
    // Deliberately out of order, with one tie at 03:00:00. A sort that kept the file order of
    // equal starts would put a.ini first and fail.
    const std::vector<RunRecord> records = {
        MakeRun("b.ini", "2026-03-30 22:00:00", 60), MakeRun("a.ini", "2026-03-31 03:00:00", 60),
        MakeRun("a.ini", "2026-03-29 22:00:00", 60),
        MakeRun("b.ini", "2026-03-31 03:00:00", 60),  // same start as a.ini: later line first
    };
    EXPECT_THAT(Starts(RunsNewestFirst(records)),
                ::testing::ElementsAre("2026-03-31 03:00:00 b.ini", "2026-03-31 03:00:00 a.ini",
                                       "2026-03-30 22:00:00 b.ini", "2026-03-29 22:00:00 a.ini"));
    // The newest run of each task agrees with the order above, ties included.
    EXPECT_EQ(LastRunByTask(records).at("b.ini").started, "2026-03-31 03:00:00");
    EXPECT_EQ(LastRunByTask(records).at("a.ini").started, "2026-03-31 03:00:00");
    EXPECT_THAT(Starts(RunsNewestFirst(records, "a.ini")),
                ::testing::ElementsAre("2026-03-31 03:00:00 a.ini", "2026-03-29 22:00:00 a.ini"));
    EXPECT_TRUE(RunsNewestFirst(records, "c.ini").empty());
}

TEST(TasksInHistory, ListsEachTaskOnceByNameWithItsNewestComment) {
    // Sklad.ini occurs twice with different comments: it must give one entry, with the comment of
    // 31 March. The capital S also tests the order, since by plain byte values it would come
    // before buh.ini.
    const std::vector<RunRecord> records = {
        MakeRun("Sklad.ini", "2026-03-30 22:00:00", 60, outcome::kOk, 1, 1, "старый"),
        MakeRun("buh.ini", "2026-03-30 23:00:00", 60, outcome::kOk, 1, 1, "Бухгалтерия"),
        MakeRun("Sklad.ini", "2026-03-31 22:00:00", 60, outcome::kOk, 1, 1, "Склад"),
        MakeRun("zp.ini", "2026-03-31 22:00:00", 60),
    };
    const auto tasks = TasksInHistory(records);
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[0].fileName, "buh.ini");
    EXPECT_EQ(tasks[1].fileName, "Sklad.ini");  // letter case does not count
    EXPECT_EQ(tasks[1].comment, Ru("Склад"));
    EXPECT_EQ(tasks[2].fileName, "zp.ini");
}

TEST(LastRunsOf, GivesTheLastRunsOldestFirst) {
    std::vector<RunRecord> records;
    // The two tasks alternate, so the filter has to come before the limit: the last 30 of all 62
    // records would hold only 15 runs of a.ini. Each value derives from the day, so a point shows
    // which run it came from.
    for (int day = 1; day <= 31; ++day) {
        char started[32];
        std::snprintf(started, sizeof started, "2026-03-%02d 22:00:00", day);
        records.push_back(MakeRun("a.ini", started, day * 10, outcome::kOk, day, day * 2));
        records.push_back(MakeRun("b.ini", started, 5));
    }
    const auto points = LastRunsOf(records, "a.ini", kChartRuns);
    ASSERT_EQ(points.size(), 30u);
    EXPECT_EQ(points.front().started, "2026-03-02 22:00:00");
    // Day 2 is the oldest of the last thirty and ran 2 * 10 seconds. The points count from the
    // oldest kept run, not from the first record.
    EXPECT_EQ(points.front().seconds, 20);
    EXPECT_EQ(points.back().started, "2026-03-31 22:00:00");
    EXPECT_EQ(points.back().seconds, 310);
    EXPECT_EQ(points.back().unloadBytes, 31);
    EXPECT_EQ(points.back().copyBytes, 62);
    EXPECT_EQ(LastRunsOf(records, "a.ini", 3).size(), 3u);
    EXPECT_TRUE(LastRunsOf(records, "c.ini", kChartRuns).empty());

    // The map and the single lookup must agree on the newest run; a task without runs gives an
    // empty optional.
    const auto byTask = LastRunByTask(records);
    ASSERT_EQ(byTask.size(), 2u);
    EXPECT_EQ(byTask.at("a.ini").started, "2026-03-31 22:00:00");
    EXPECT_EQ(byTask.at("b.ini").started, "2026-03-31 22:00:00");
    ASSERT_TRUE(LastRunOf(records, "a.ini").has_value());
    EXPECT_EQ(LastRunOf(records, "a.ini")->started, "2026-03-31 22:00:00");
    EXPECT_FALSE(LastRunOf(records, "c.ini").has_value());
}

TEST(KindOfOutcome, SortsOutcomesBySeverity) {
    struct Case {
        const char* outcome;
        OutcomeKind kind;
    };
    // A nonzero exit code is only a warning, because the configurator did run; a failed start,
    // absent archives and the time limit are failures. Closing the program is neither.
    const Case cases[] = {
        {outcome::kOk, OutcomeKind::Ok},
        {outcome::kExitCode, OutcomeKind::Warning},
        {outcome::kStartFailed, OutcomeKind::Failure},
        {outcome::kNoArchives, OutcomeKind::Failure},
        {outcome::kTimeLimit, OutcomeKind::Failure},
        {outcome::kClosed, OutcomeKind::Closed},
    };
    for (const auto& c : cases) EXPECT_EQ(KindOfOutcome(c.outcome), c.kind) << c.outcome;
}

TEST(DurationText, WritesHoursMinutesSeconds) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // Hours are not wrapped at a day: 90061 is 25 * 3600 + 61, so 25:01:01. A negative duration,
    // as for an unknown end, gives an empty text instead of zeros.
    const Case cases[] = {
        {0, "00:00:00"}, {675, "00:11:15"}, {86399, "23:59:59"}, {90061, "25:01:01"}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace kelv::test
