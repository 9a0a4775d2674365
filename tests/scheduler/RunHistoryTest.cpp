/*
 * Checks the CSV run history from both ends: records are formatted, appended to a file in a
 * temporary folder and read back, and hand-written text goes straight to the parser. Formatting
 * and parsing have to agree, so the round trip compares whole records, while the exact-text tests
 * pin quoting, CRLF line ends and UTF-8 content. Damage costs the damaged line alone, and the good
 * records around it still come back. The last tests cover the stored time format and the durations
 * computed from it.
 */
#include "scheduler/RunHistory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>

#include "support/Cp1251.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {
namespace {

// Builds a complete, successful record that tests then alter field by field. Text passes through
// Ru() because records do not hold UTF-8, although the history file does.
RunRecord Record(const std::string& commentUtf8 = "Бухгалтерия") {
    RunRecord r;
    r.started = "2026-03-30 22:30:00";
    r.ended = "2026-03-30 22:41:15";
    r.profile = Ru("/opt/kelvadrun/TASK/buh.ini");
    r.comment = Ru(commentUtf8);
    r.controlMode = 4;
    r.outcome = outcome::kOk;
    r.exitCode = 0;
    r.unloadBytes = 123456;
    r.copyBytes = 654321;
    return r;
}

// kHistoryHeader carries no line end of its own; the file closes the header with CRLF, as it does
// the records.
const std::string kHeaderLine = std::string(kHistoryHeader) + "\r\n";

TEST(FormatHistoryLine, QuotesOnlyFieldsThatNeedIt) {
    struct Case {
        const char* comment;  // UTF-8
        const char* stored;   // the comment field as the file holds it
    };
    // A comma, a double quote, LF or CR puts the field in quotes, and quotes inside it are
    // doubled. Blanks at the ends are kept without quoting, and an empty comment stays an empty
    // field rather than "".
    const Case cases[] = {
        {"plain text", "plain text"},
        {"Бухгалтерия, основная база", "\"Бухгалтерия, основная база\""},
        {"база \"Склад\"", "\"база \"\"Склад\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"", ""},
        {" blanks kept ", " blanks kept "},
    };
    for (const auto& c : cases) {
        const std::string line = FormatHistoryLine(Record(c.comment));
        EXPECT_EQ(line, "2026-03-30 22:30:00,2026-03-30 22:41:15,/opt/kelvadrun/TASK/buh.ini," +
                            std::string(c.stored) + ",4,ok,0,123456,654321\r\n")
            << c.comment;
    }
}

TEST(FormatHistoryLine, LeavesUnknownValuesEmpty) {
    // Unknown is spelled differently per field: an empty optional for the exit code, -1 for the
    // sizes. So ",,,0" after the outcome means no exit code, unknown unload size and a known copy
    // size of 0.
    RunRecord r = Record();
    r.outcome = outcome::kStartFailed;
    r.exitCode.reset();
    r.unloadBytes = -1;
    r.copyBytes = 0;
    EXPECT_THAT(FormatHistoryLine(r), ::testing::EndsWith(",4,start-failed,,,0\r\n"));
    // -1 is a real exit code and must be written; it may not be treated like the -1 of an unknown
    // size.
    r.exitCode = -1;
    EXPECT_THAT(FormatHistoryLine(r), ::testing::EndsWith(",start-failed,-1,,0\r\n"));
}

TEST(AppendRunRecord, WritesTheHeaderOnceAndEveryRecordReadsBack) {
    TempFolder folder;
    const std::string file = Ru(folder / kHistoryFileName);
    std::vector<RunRecord> written;
    // These comments hit what a line-based reader would break on: a comma with quotes, line breaks
    // of both kinds inside one field, and an empty field.
    for (const char* comment : {"Склад, \"главная\"", "multi\r\nline\ncomment", "", "Зарплата"}) {
        written.push_back(Record(comment));
    }
    written[1].outcome = outcome::kExitCode;
    written[1].exitCode = 3;
    written[2].outcome = outcome::kClosed;
    written[2].exitCode.reset();
    written[2].unloadBytes = -1;
    written[2].copyBytes = -1;
    written[3].profile = Ru("/home/админ/Kelvadrun/TASK/зарплата, 2026.ini");
    written[3].outcome = outcome::kTimeLimit;
    for (const auto& r : written) ASSERT_TRUE(AppendRunRecord(file, r));

    const std::string content = ReadFile(folder / kHistoryFileName);
    // rfind from position 0 is a starts-with check. The search from 1 then steps over that first
    // header, so a hit would mean a later append wrote it again.
    EXPECT_EQ(content.rfind(kHeaderLine, 0), 0u);
    EXPECT_EQ(content.find(kHistoryHeader, 1), std::string::npos);
    // The profile is quoted because its name contains a comma, while the comment next to it stays
    // bare.
    EXPECT_NE(content.find("\"/home/админ/Kelvadrun/TASK/зарплата, 2026.ini\",Зарплата,"),
              std::string::npos);  // UTF-8 in the file
    EXPECT_EQ(ReadRunHistory(file), written);
}

TEST(AppendRunRecord, EndsATornLastLineBeforeItsOwn) {
    TempFolder folder;
    const std::string file = Ru(folder / kHistoryFileName);
    ASSERT_TRUE(AppendRunRecord(file, Record("first")));
    // This tail has no line end. Without a CRLF put in front of it, the next record would be glued
    // to the tail and both would be unreadable.
    const std::string torn = "2026-03-31 22:30:00,2026-03-31 22:4";
    WriteFile(folder / kHistoryFileName, ReadFile(folder / kHistoryFileName) + torn);
    ASSERT_TRUE(AppendRunRecord(file, Record("second")));
    EXPECT_EQ(ReadFile(folder / kHistoryFileName),
              kHeaderLine + FormatHistoryLine(Record("first")) + torn + "\r\n" +
                  FormatHistoryLine(Record("second")));
    const auto records = ReadRunHistory(file);
    // The torn line stays in the file, but with two fields it is no record, so reading gives the
    // first and the second one.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], Record("second"));
}

// The header depends on the file having no content, not on the file being absent.
TEST(AppendRunRecord, WritesAHeaderIntoAnEmptyFile) {
    TempFolder folder;
    WriteFile(folder / kHistoryFileName, "");
    ASSERT_TRUE(AppendRunRecord(Ru(folder / kHistoryFileName), Record()));
    EXPECT_EQ(ReadFile(folder / kHistoryFileName), kHeaderLine + FormatHistoryLine(Record()));
}

// A missing parent folder is not created on the way; the append reports false.
TEST(AppendRunRecord, FailsWithoutAFolderOrOnAFolder) {
    TempFolder folder;
    EXPECT_FALSE(AppendRunRecord(Ru(folder / "missing/history.csv"), Record()));
    EXPECT_FALSE(AppendRunRecord(Ru(folder.path()), Record()));
}

// A disk that fills up in the middle of the line: the part written is taken back.
#ifndef _WIN32  // file size limits: POSIX only
TEST(AppendRunRecord, LeavesNoPartOfALineThatDidNotFit) {
    TempFolder folder;
    const std::string file = Ru(folder / kHistoryFileName);
    ASSERT_TRUE(AppendRunRecord(file, Record("first")));
    const std::string before = ReadFile(folder / kHistoryFileName);

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without privileges.
    rlimit small = old;
    // The 20 bytes would hold "2026-03-30 22:30:00," and nothing more, so the write has to stop
    // inside the record.
    small.rlim_cur = before.size() + 20;  // room for a part of the next line only
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that AppendRunRecord can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool appended = AppendRunRecord(file, Record("second"));
    // The limit applies to the whole process, so it is lifted before the checks, ahead of any
    // other file this test program writes.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(appended);
    EXPECT_EQ(ReadFile(folder / kHistoryFileName), before);
}
#endif

TEST(ReadRunHistory, GivesNothingForAMissingFileOrAFolder) {
    TempFolder folder;
    EXPECT_TRUE(ReadRunHistory(Ru(folder / kHistoryFileName)).empty());
    EXPECT_TRUE(ReadRunHistory(Ru(folder.path())).empty());
}

TEST(ParseRunHistory, SkipsDamagedLines) {
    const std::string good = "2026-03-30 22:30:00,2026-03-30 22:41:15,p.ini,c,1,ok,0,10,20";
    struct Case {
        const char* name;
        std::string content;
        size_t records;
    };
    // A line counts once its line end is there: "torn last line" has all nine fields and is still
    // dropped. The header and a byte order mark are optional. The cases with a good line after the
    // damage check that parsing resumes at the next line, even when an opened quote is never
    // closed. The huge size has 20 digits and does not fit into 64 signed bits.
    const Case cases[] = {
        {"good", kHeaderLine + good + "\r\n", 1},
        {"LF line ends", std::string(kHistoryHeader) + "\n" + good + "\n" + good + "\n", 2},
        {"no header", good + "\r\n", 1},
        {"byte order mark", "\xEF\xBB\xBF" + kHeaderLine + good + "\r\n", 1},
        {"torn last line", kHeaderLine + good + "\r\n" + good, 1},
        {"torn inside quotes", kHeaderLine + good + "\r\n" + good + ",\"abc", 1},
        {"blank lines", kHeaderLine + "\r\n" + good + "\r\n\r\n", 1},
        {"too few fields", "2026-03-30 22:30:00,2026-03-30 22:41:15,p.ini,c,1,ok,0,10\r\n", 0},
        {"too many fields", good + ",x\r\n", 0},
        {"bad started", "2026-03-30 22:30,2026-03-30 22:41:15,p.ini,c,1,ok,0,10,20\r\n", 0},
        {"impossible date", "2026-02-30 22:30:00,2026-03-30 22:41:15,p.ini,c,1,ok,0,10,20\r\n", 0},
        {"bad hour", "2026-03-30 24:30:00,2026-03-30 22:41:15,p.ini,c,1,ok,0,10,20\r\n", 0},
        {"bad control mode", "2026-03-30 22:30:00,2026-03-30 22:41:15,p.ini,c,x,ok,0,10,20\r\n", 0},
        {"unknown outcome", "2026-03-30 22:30:00,2026-03-30 22:41:15,p.ini,c,1,fine,0,10,20\r\n",
         0},
        {"bad exit code", "2026-03-30 22:30:00,2026-03-30 22:41:15,p.ini,c,1,ok,0x1,10,20\r\n", 0},
        {"negative size", "2026-03-30 22:30:00,2026-03-30 22:41:15,p.ini,c,1,ok,0,-10,20\r\n", 0},
        {"size with blank", "2026-03-30 22:30:00,2026-03-30 22:41:15,p.ini,c,1,ok,0,10 ,20\r\n", 0},
        {"huge size",
         "2026-03-30 22:30:00,2026-03-30 22:41:15,p.ini,c,1,ok,0,99999999999999999999,20\r\n", 0},
        {"quote in plain field",
         "2026-03-30 22:30:00,2026-03-30 22:41:15,p\"i,c,1,ok,0,10,20\r\n" + good + "\r\n", 1},
        {"text after quotes",
         "2026-03-30 22:30:00,2026-03-30 22:41:15,\"p\"x,c,1,ok,0,10,20\r\n" + good + "\r\n", 1},
        {"bare CR",
         "2026-03-30 22:30:00,2026-03-30 22:41:15,p\r,c,1,ok,0,10,20\r\n" + good + "\r\n", 1},
        {"damaged between good", good + "\r\ngarbage,,\r\n" + good + "\r\n", 2},
        {"damaged with open quote", good + "\r\n\"open,quote\r\n" + good + "\r\n", 2},
        {"empty file", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRunHistory(c.content).size(), c.records) << c.name;
    }
}

// The reading side of the rule for unknown values: empty fields become no exit code and sizes of
// -1. An empty comment is simply an empty text.
TEST(ParseRunHistory, ReadsEmptyOptionalFieldsAsUnknown) {
    const auto records =
        ParseRunHistory("2026-03-30 22:30:00,2026-03-30 22:30:01,p.ini,,0,start-failed,,,\r\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].exitCode.has_value());
    EXPECT_EQ(records[0].unloadBytes, -1);
    EXPECT_EQ(records[0].copyBytes, -1);
    EXPECT_EQ(records[0].comment, "");
}

TEST(ParseHistoryTime, AcceptsExactlyTheStoredForm) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Digits, separators and length must match exactly, and the date must exist: 29 February
    // passes in 2024, a leap year, and fails in 2026.
    const Case cases[] = {
        {"2026-03-30 22:30:00", true},   {"2024-02-29 00:00:00", true},
        {"2026-02-29 00:00:00", false},  {"2026-13-01 00:00:00", false},
        {"2026-00-01 00:00:00", false},  {"2026-03-30 22:60:00", false},
        {"2026-03-30 22:30:60", false},  {"2026-03-30T22:30:00", false},
        {"2026-3-30 22:30:00", false},   {" 2026-03-30 22:30:00", false},
        {"2026-03-30 22:30:00 ", false}, {"", false},
    };
    for (const auto& c : cases) {
        Moment m;
        EXPECT_EQ(ParseHistoryTime(c.text, m), c.ok) << c.text;
        // The moment is used only after a successful parse, and formatting it must give back the
        // same text.
        if (c.ok) {
            EXPECT_EQ(HistoryTimeText(m), c.text);
        }
    }
}

TEST(RunDurationSeconds, CountsAcrossMidnightAndRefusesNonsense) {
    struct Case {
        const char* started;
        const char* ended;
        int64_t seconds;
    };
    // 22:30:00 to 22:41:15 is 11 * 60 + 15 = 675 seconds. Midnight and the turn of the year need
    // the full date, not just the time of day. A run that ends in its starting second lasts 0, and
    // an empty end gives -1.
    const Case cases[] = {
        {"2026-03-30 22:30:00", "2026-03-30 22:41:15", 675},
        {"2026-03-31 23:59:30", "2026-04-01 00:00:30", 60},
        {"2024-12-31 23:00:00", "2025-01-01 01:00:00", 7200},
        {"2026-03-30 22:30:00", "2026-03-30 22:30:00", 0},
        {"2026-03-30 22:30:00", "2026-03-30 22:29:59", -1},
        {"2026-03-30 22:30:00", "", -1},
    };
    for (const auto& c : cases) {
        RunRecord r;
        r.started = c.started;
        r.ended = c.ended;
        EXPECT_EQ(RunDurationSeconds(r), c.seconds) << c.started << " " << c.ended;
    }
}

}  // namespace
}  // namespace kelv::test
