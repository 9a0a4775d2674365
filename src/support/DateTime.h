#pragma once
// Launch times and dates as text and as comparable integer keys; the fixed Russian forms of
// date, time and weekday that the program writes.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelv {

// A local date and time of day.
struct Moment {
    uint16_t year = 0, month = 0, day = 0;
    uint16_t hour = 0, minute = 0, second = 0, millisecond = 0;
    bool operator==(const Moment&) const = default;
};

void SplitDate(const Moment& moment, uint16_t& year, uint16_t& month, uint16_t& day);
void SplitTime(const Moment& moment, uint16_t& hour, uint16_t& minute, uint16_t& second,
               uint16_t& millisecond);
int32_t HourMinuteKey(uint16_t hour, uint16_t minute);
int32_t DateKey(uint16_t year, uint16_t month, uint16_t day);
int DaysInMonthOf(uint16_t year, uint16_t month);
// 1 for Monday to 7 for Sunday.
int DayOfWeekMonday(const Moment& moment);
// Seconds since 1970-01-01 00:00:00 of the moment as a local time, for durations and limits.
int64_t SecondsOfMoment(const Moment& moment);

// The integer text rule: leading blanks, then [+-]digits or $/x/X/0x/0X and hex digits,
// nothing after; must fit a signed 32-bit integer.
bool ReadIntegerText(std::string_view text, int32_t& value);

// A typed time ("9:5", "7.30", "12ж30") into HH:MM or HH:MM:SS; false when it is no time.
bool NormalizeTimeText(std::string& text);
// Strict stored forms HH:MM and HH:MM:SS.
bool ParseTimeText(std::string_view text, uint16_t& hour, uint16_t& minute, uint16_t& second);
// dd.mm.yy and dd.mm.yyyy.
bool ParseDateText(std::string_view text, uint16_t& year, uint16_t& month, uint16_t& day);

// The fixed Russian regional forms, whatever the process locale.
std::string ShortDateText(const Moment& moment);  // dd.mm.yyyy
std::string LongTimeText(const Moment& moment);   // HH:MM:SS
std::string DateTimeStamp(const Moment& moment);  // short date, blank, long time
// "понедельник" ... "воскресенье" (Windows-1251) for 1 to 7.
std::string WeekdayName(int weekdayMonday);

}  // namespace kelv
