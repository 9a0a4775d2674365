/*
 * Checks the date and time helpers against fixed examples: numeric keys, calendar arithmetic, the
 * reading of typed and stored text, and the Russian text forms. The tests share no state and do
 * not read the system clock, so each can run alone. Most are tables of cases in which a refused
 * input stands beside the accepted ones, to mark where a rule ends. Typed time goes through
 * NormalizeTimeText, which brings it to the two-digit form that the stricter ParseTimeText reads
 * by position.
 */
#include "support/DateTime.h"

#include <gtest/gtest.h>

#include "support/Cp1251.h"

namespace kelv {
namespace {

// Sets the date alone; the time of day keeps the defaults of Moment, which the tests of seconds
// below need to be zero.
Moment Date(uint16_t y, uint16_t m, uint16_t d) {
    Moment mo;
    mo.year = y;
    mo.month = m;
    mo.day = d;
    return mo;
}

TEST(DateKeys, ArePlainArithmetic) {
    // Hours times 100 plus minutes: 7 * 100 + 5 = 705. DateKey does the same with year, month and
    // day, so comparing two keys compares the times or dates themselves.
    EXPECT_EQ(HourMinuteKey(7, 5), 705);
    EXPECT_EQ(HourMinuteKey(23, 59), 2359);
    EXPECT_EQ(DateKey(2003, 3, 27), 20030327);
    Moment m{2003, 3, 27, 9, 59, 30, 250};
    uint16_t y, mo, d, h, mi, s, ms;
    SplitDate(m, y, mo, d);
    SplitTime(m, h, mi, s, ms);
    EXPECT_EQ(DateKey(y, mo, d), 20030327);
    EXPECT_EQ(HourMinuteKey(h, mi), 959);
    EXPECT_EQ(s, 30);
    EXPECT_EQ(ms, 250);
}

TEST(DaysInMonthOf, CountsLeapYears) {
    struct Case {
        uint16_t year, month;
        int days;
    };
    // A century is a leap year only when 400 divides it: 2000 has 29 days in February, 1900 has
    // 28, and year 0 counts as leap. A month outside 1 to 12 gives -1.
    const Case cases[] = {
        {2000, 2, 29}, {1900, 2, 28},  {2004, 2, 29},  {2003, 2, 28}, {2003, 4, 30},
        {2003, 1, 31}, {2003, 12, 31}, {2003, 13, -1}, {2003, 0, -1}, {0, 2, 29},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonthOf(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(DayOfWeekMonday, NumbersFromMonday) {
    // Monday is 1 and Sunday 7, the numbering in which the times of a task name their day.
    EXPECT_EQ(DayOfWeekMonday(Date(2003, 3, 31)), 1);
    EXPECT_EQ(DayOfWeekMonday(Date(2003, 3, 30)), 7);
    EXPECT_EQ(DayOfWeekMonday(Date(2003, 3, 27)), 4);
    EXPECT_EQ(DayOfWeekMonday(Date(2000, 2, 29)), 2);
    EXPECT_EQ(DayOfWeekMonday(Date(1970, 1, 1)), 4);
    EXPECT_EQ(DayOfWeekMonday(Date(2026, 12, 19)), 6);
    EXPECT_EQ(DayOfWeekMonday(Date(1900, 1, 1)), 1);
}

TEST(SecondsOfMoment, CountsFromTheStartOf1970) {
    EXPECT_EQ(SecondsOfMoment(Date(1970, 1, 1)), 0);
    // The 29th lies between these two days in 2000, hence two days of 86400 seconds; 2003 has no
    // such day, hence one.
    EXPECT_EQ(SecondsOfMoment(Date(2000, 3, 1)) - SecondsOfMoment(Date(2000, 2, 28)), 2 * 86400);
    EXPECT_EQ(SecondsOfMoment(Date(2003, 3, 1)) - SecondsOfMoment(Date(2003, 2, 28)), 86400);
    Moment late = Date(2003, 12, 31);
    late.hour = 23;
    late.minute = 59;
    late.second = 59;
    // One second before 2004 begins, which is 12418 days or 1072915200 seconds after the start of
    // 1970.
    EXPECT_EQ(SecondsOfMoment(late), 1072915199);
    late.millisecond = 999;
    // Milliseconds are dropped, not rounded up to the next second.
    EXPECT_EQ(SecondsOfMoment(late), 1072915199);
}

TEST(ReadIntegerText, FollowsTheIntegerTextRule) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Hex is marked by $, x or 0x and takes no minus sign. It is read as a 32-bit pattern, so
    // $FFFFFFFF is -1, while decimal text must fit the signed range. Leading zeros do not count
    // towards the length. Blanks may stand in front but not behind, and a tab is no blank.
    const Case cases[] = {
        {"0x1F", true, 31},
        {"$1F", true, 31},
        {"x1f", true, 31},
        {"X1F", true, 31},
        {"0X1f", true, 31},
        {"-5", true, -5},
        {"+5", true, 5},
        {" 5", true, 5},
        {"12a", false, 0},
        {"-$5", false, 0},
        {"", false, 0},
        {"5 ", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"-", false, 0},
        {"  ", false, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"$FFFFFFFF", true, -1},
        {"$100000000", false, 0},
        {"$0000000FF", true, 255},
        {"007", true, 7},
        {"\t5", false, 0},
        {"0", true, 0},
    };
    for (const auto& c : cases) {
        // The value is compared only on success, so the table says nothing of what a refused text
        // leaves in v.
        int32_t v = 12345;
        EXPECT_EQ(ReadIntegerText(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(NormalizeTimeText, AcceptsTypedForms) {
    struct Case {
        std::string typed, stored;
        bool ok;
    };
    // Many characters serve as separator, among them the small letters ж and ю but not the capital
    // Ж. A fourth part is dropped. Refused text mostly stays as typed, blanks included, but
    // "12:30:60" is cut to "12:30" although the result is false.
    const Case cases[] = {
        {"9:5", "09:05", true},
        {" 7.30 ", "07:30", true},
        {"23-59-59", "23:59:59", true},
        {Ru("12ж30"), "12:30", true},
        {Ru("12ю30"), "12:30", true},
        {"12 30", "12:30", true},
        {"007:5", "07:05", true},
        {"12:30:15:99", "12:30:15", true},
        {"24:00", "24:00", false},
        {"12", "12", false},
        {"1230", "1230", false},
        {Ru("12Ж30"), Ru("12Ж30"), false},
        {"", "", false},
        {"12:30:60", "12:30", false},
        {"   ", "   ", false},
        {" 25:00 ", " 25:00 ", false},
        {"0:0", "00:00", true},
        {"12;30", "12:30", true},
    };
    for (const auto& c : cases) {
        // The function rewrites its argument, so it works on a copy and both the result and the
        // text left behind are checked.
        std::string text = c.typed;
        EXPECT_EQ(NormalizeTimeText(text), c.ok) << c.typed;
        EXPECT_EQ(text, c.stored) << c.typed;
    }
}

TEST(ParseTimeText, ReadsTheStoredFormsByPosition) {
    struct Case {
        const char* text;
        bool ok;
        uint16_t h, m, s;
    };
    // Each part needs two digits at its fixed place, so "8:30" is refused here although
    // NormalizeTimeText accepts such input. The separator may also be a dot, and blanks around the
    // text are ignored.
    const Case cases[] = {
        {"08:30", true, 8, 30, 0},   {" 23:59:59 ", true, 23, 59, 59}, {"12.30", true, 12, 30, 0},
        {"00:00:00", true, 0, 0, 0}, {"8:30", false, 0, 0, 0},         {"08:30:5", false, 0, 0, 0},
        {"24:00", false, 0, 0, 0},   {"12:60", false, 0, 0, 0},        {"12:3x", false, 0, 0, 0},
        {"-1:30", false, 0, 0, 0},   {"12:30:60", false, 0, 0, 0},     {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // 99 is no valid part of a time, so the zeros expected after a refusal prove that all
        // three outputs were written.
        uint16_t h = 99, m = 99, s = 99;
        EXPECT_EQ(ParseTimeText(c.text, h, m, s), c.ok) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
        EXPECT_EQ(m, c.m) << c.text;
        EXPECT_EQ(s, c.s) << c.text;
    }
}

TEST(ParseDateText, ReadsDayMonthYear) {
    struct Case {
        const char* text;
        bool ok;
        uint16_t y, m, d;
    };
    // A year of two digits falls in 1916 to 2015: 15 is read as 2015 and 16 as 1916. Day and month
    // need two digits each, and the day must exist in that month and year, so 29.02.1900 is
    // refused.
    const Case cases[] = {
        {"27.03.2003", true, 2003, 3, 27},
        {"27.03.03", true, 2003, 3, 27},
        {"01.01.15", true, 2015, 1, 1},
        {"01.01.16", true, 1916, 1, 1},
        {"29.02.2000", true, 2000, 2, 29},
        {"29.02.2004", true, 2004, 2, 29},
        {"27/03/2003", true, 2003, 3, 27},
        {" 31.12.1999 ", true, 1999, 12, 31},
        {"29.02.1900", false, 0, 0, 0},
        {"31.04.2003", false, 0, 0, 0},
        {"00.01.2003", false, 0, 0, 0},
        {"01.13.2003", false, 0, 0, 0},
        {"2003-03-27", false, 0, 0, 0},
        {"7.3.2003", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"01.01.-1", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // 9 differs from the zeros that a refused date must leave in all three outputs.
        uint16_t y = 9, m = 9, d = 9;
        EXPECT_EQ(ParseDateText(c.text, y, m, d), c.ok) << c.text;
        EXPECT_EQ(y, c.y) << c.text;
        EXPECT_EQ(m, c.m) << c.text;
        EXPECT_EQ(d, c.d) << c.text;
    }
}

TEST(RussianForms, AreFixed) {
    Moment m{2003, 3, 7, 9, 5, 1, 0};
    EXPECT_EQ(ShortDateText(m), "07.03.2003");
    EXPECT_EQ(LongTimeText(m), "09:05:01");
    EXPECT_EQ(DateTimeStamp(m), "07.03.2003 09:05:01");
    EXPECT_EQ(WeekdayName(1), Ru("понедельник"));
    EXPECT_EQ(WeekdayName(3), Ru("среда"));
    EXPECT_EQ(WeekdayName(7), Ru("воскресенье"));
    // Numbers outside 1 to 7 give an empty name, not an error.
    EXPECT_EQ(WeekdayName(0), "");
    EXPECT_EQ(WeekdayName(8), "");
    uint16_t y, mo, d;
    // What ShortDateText writes, ParseDateText must read back as the same day.
    ASSERT_TRUE(ParseDateText(ShortDateText(m), y, mo, d));
    EXPECT_EQ(DateKey(y, mo, d), 20030307);
}

}  // namespace
}  // namespace kelv
