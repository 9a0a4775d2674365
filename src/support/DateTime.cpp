#include "support/DateTime.h"

#include <cstdio>

#include "support/Text.h"

namespace kelv {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A field read by the integer text rule, as the unsigned 16-bit number it is stored in:
// a negative value becomes a number far above every limit, as such a field always has.
bool ReadField(std::string_view text, uint16_t& value) {
    int32_t v = 0;
    if (!ReadIntegerText(text, v)) return false;
    value = static_cast<uint16_t>(v);
    return v >= 0;
}

std::string TwoDigits(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02u", v % 100u);
    return buf;
}

// Days since 1 March of year 0 of the proleptic Gregorian calendar, shifted so that the
// weekday follows from a plain remainder.
long DaysFromCivil(long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

}  // namespace

void SplitDate(const Moment& moment, uint16_t& year, uint16_t& month, uint16_t& day) {
    year = moment.year;
    month = moment.month;
    day = moment.day;
}

void SplitTime(const Moment& moment, uint16_t& hour, uint16_t& minute, uint16_t& second,
               uint16_t& millisecond) {
    hour = moment.hour;
    minute = moment.minute;
    second = moment.second;
    millisecond = moment.millisecond;
}

int32_t HourMinuteKey(uint16_t hour, uint16_t minute) {
    return int32_t(hour) * 100 + minute;
}

int32_t DateKey(uint16_t year, uint16_t month, uint16_t day) {
    return int32_t(year) * 10000 + int32_t(month) * 100 + day;
}

int DaysInMonthOf(uint16_t year, uint16_t month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 0 || month > 12) return -1;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return kDays[month - 1];
}

int DayOfWeekMonday(const Moment& moment) {
    unsigned month = moment.month >= 1 && moment.month <= 12 ? moment.month : 1;
    // 1 January 1970 (day 0) was a Thursday.
    long days = DaysFromCivil(moment.year, month, moment.day);
    long fromMonday = (days + 3) % 7;
    if (fromMonday < 0) fromMonday += 7;
    return static_cast<int>(fromMonday) + 1;
}

int64_t SecondsOfMoment(const Moment& moment) {
    return int64_t(DaysFromCivil(moment.year, moment.month, moment.day)) * 86400 +
           moment.hour * 3600 + moment.minute * 60 + moment.second;
}

bool ReadIntegerText(std::string_view text, int32_t& value) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    if (i == n) return false;

    bool hex = false;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        hex = true;
        ++i;
    } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    if (hex) {
        if (i == n) return false;
        uint64_t v = 0;
        for (; i < n; ++i) {
            int d = HexDigit(text[i]);
            if (d < 0) return false;
            v = v * 16 + static_cast<unsigned>(d);
            if (v > 0xFFFFFFFFull) return false;  // more than eight significant digits
        }
        value = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }

    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == n) return false;
    int64_t v = 0;
    for (; i < n; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > 2147483648ll) return false;
    }
    if (negative) v = -v;
    if (v > 2147483647ll) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool NormalizeTimeText(std::string& text) {
    // The blank, "-", ".", ":", ";", and the Cyrillic "ж" (230) and "ю" (254).
    static const CharSet kDelimiters = MakeCharSet(" -.:;\xE6\xFE");
    const std::string original = text;
    TrimSpaces(text);

    std::string word;
    uint16_t hour = 0, minute = 0, second = 0;
    if (!TryExtractWord(kDelimiters, text, 1, word) || !ReadField(word, hour) || hour > 23 ||
        !TryExtractWord(kDelimiters, text, 2, word) || !ReadField(word, minute) || minute > 59) {
        text = original;
        return false;
    }
    const bool hasSecond = TryExtractWord(kDelimiters, text, 3, word);
    text = TwoDigits(hour) + ":" + TwoDigits(minute);
    if (!hasSecond) return true;
    if (!ReadField(word, second) || second > 59) return false;
    // Appended rather than written as "x" + string: GCC 12 at -O3 warns falsely (-Wrestrict)
    // about that form.
    text += ':';
    text += TwoDigits(second);
    return true;
}

bool ParseTimeText(std::string_view text, uint16_t& hour, uint16_t& minute, uint16_t& second) {
    hour = minute = second = 0;
    const std::string copy = TrimmedCopy(text);
    const std::string_view t = copy;
    uint16_t h = 0, m = 0, s = 0;
    bool ok = t.size() == 5 || t.size() == 8;
    if (ok && t.size() == 8) ok = ReadField(t.substr(6, 2), s) && s < 60;
    if (ok) ok = ReadField(t.substr(3, 2), m) && m < 60;
    if (ok) ok = ReadField(t.substr(0, 2), h) && h < 24;
    if (!ok) return false;
    hour = h;
    minute = m;
    second = s;
    return true;
}

bool ParseDateText(std::string_view text, uint16_t& year, uint16_t& month, uint16_t& day) {
    year = month = day = 0;
    const std::string copy = TrimmedCopy(text);
    const std::string_view t = copy;
    if (t.size() != 8 && t.size() != 10) return false;
    int32_t y = 0;
    // A negative year ("-1" in the year field) is no date.
    if (!ReadIntegerText(t.substr(6), y) || y < 0 || y > 65535) return false;
    if (t.size() == 8) y = y < 16 ? 2000 + y : 1900 + y;
    uint16_t m = 0, d = 0;
    if (!ReadField(t.substr(3, 2), m) || m < 1 || m > 12) return false;
    const uint16_t y16 = static_cast<uint16_t>(y);
    if (!ReadField(t.substr(0, 2), d) || d < 1 || d > DaysInMonthOf(y16, m)) return false;
    year = y16;
    month = m;
    day = d;
    return true;
}

std::string ShortDateText(const Moment& moment) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04u", unsigned(moment.day), unsigned(moment.month),
                  unsigned(moment.year));
    return buf;
}

std::string LongTimeText(const Moment& moment) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", unsigned(moment.hour), unsigned(moment.minute),
                  unsigned(moment.second));
    return buf;
}

std::string DateTimeStamp(const Moment& moment) {
    return ShortDateText(moment) + " " + LongTimeText(moment);
}

std::string WeekdayName(int weekdayMonday) {
    // Windows-1251 bytes of "понедельник" ... "воскресенье".
    static const char* const kNames[7] = {
        "\xEF\xEE\xED\xE5\xE4\xE5\xEB\xFC\xED\xE8\xEA",  // понедельник
        "\xE2\xF2\xEE\xF0\xED\xE8\xEA",                  // вторник
        "\xF1\xF0\xE5\xE4\xE0",                          // среда
        "\xF7\xE5\xF2\xE2\xE5\xF0\xE3",                  // четверг
        "\xEF\xFF\xF2\xED\xE8\xF6\xE0",                  // пятница
        "\xF1\xF3\xE1\xE1\xEE\xF2\xE0",                  // суббота
        "\xE2\xEE\xF1\xEA\xF0\xE5\xF1\xE5\xED\xFC\xE5",  // воскресенье
    };
    if (weekdayMonday < 1 || weekdayMonday > 7) return std::string();
    return kNames[weekdayMonday - 1];
}

}  // namespace kelv
