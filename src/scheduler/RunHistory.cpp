/*
 * Turns run records into lines of CSV text and back, converting profile and comment between
 * Windows-1251 in memory and UTF-8 on disk. Reading passes the file's bytes through field
 * splitting and then a field check that fills the record; a line that fails either step is
 * skipped. Writing builds the whole line first and chooses what goes before it from the file's
 * size and last byte. The order of the fields is held by the header text, the formatter and the
 * field check, which must change together.
 */
#include "scheduler/RunHistory.h"

#include <charconv>
#include <cstdio>

#include "support/Cp1251.h"
#include "support/NativeFiles.h"

namespace kelv {
namespace {

// A line with another number of fields is refused whole, so raising this for a new column makes
// the lines already written unreadable.
constexpr size_t kFieldCount = 9;
// A history larger than this is read from its end: the readers want the recent runs.
constexpr size_t kReadLimit = size_t{64} << 20;

bool NeedsQuotes(std::string_view field) {
    return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

// Quotes are added only where needed: a,b is written as "a,b" and say "hi" as "say ""hi""", while
// plain text goes out unchanged.
void AppendField(std::string& line, std::string_view field) {
    if (!NeedsQuotes(field)) {
        line.append(field);
        return;
    }
    line += '"';
    for (char c : field) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

// The whole text must be the number. from_chars stops at the first character that does not fit, so
// 12x fails the end check, and a value outside the type's range fails by the error code. Leading
// spaces and a plus sign are refused too.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// One record of the CSV text from `pos`. On success `pos` is past its line end; a record that
// is cut off by the end of the text (a torn last line) or breaks the quoting rules fails.
bool ParseFields(std::string_view text, size_t& pos, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    for (;;) {
        field.clear();
        if (pos < text.size() && text[pos] == '"') {
            ++pos;
            for (;;) {
                if (pos >= text.size()) return false;  // the closing quote never came
                // Commas and line breaks between the quotes are plain text here, so one record may
                // span several lines of the file.
                const char c = text[pos++];
                if (c != '"') {
                    field += c;
                } else if (pos < text.size() && text[pos] == '"') {
                    field += '"';
                    ++pos;
                } else {
                    break;
                }
            }
        } else {
            while (pos < text.size() && text[pos] != ',' && text[pos] != '\r' &&
                   text[pos] != '\n') {
                if (text[pos] == '"') return false;  // a quote inside an unquoted field
                field += text[pos++];
            }
        }
        fields.push_back(field);
        if (pos >= text.size()) return false;  // no line end: torn
        const char c = text[pos];
        // The loop goes round again even when the line ends right after the comma, which yields an
        // empty last field. That is how a record without a copy size still reaches the full field
        // count.
        if (c == ',') {
            ++pos;
            continue;
        }
        if (c == '\n') {
            ++pos;
            return true;
        }
        if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
            pos += 2;
            return true;
        }
        return false;  // text after a closing quote, or a bare CR
    }
}

// The empty field is how the writer puts down -1. A -1 written out as a number is refused.
bool ParseOptionalBytes(std::string_view text, int64_t& value) {
    if (text.empty()) {
        value = -1;
        return true;
    }
    return ParseNumber(text, value) && value >= 0;
}

bool RecordFromFields(const std::vector<std::string>& f, RunRecord& r) {
    if (f.size() != kFieldCount) return false;
    Moment m;
    // The moment is used only to check the form; the record keeps the texts as they stand in the
    // file. On a later failure the record is left partly filled, so the caller must drop it.
    if (!ParseHistoryTime(f[0], m) || !ParseHistoryTime(f[1], m)) return false;
    if (!IsKnownOutcome(f[5])) return false;
    r.started = f[0];
    r.ended = f[1];
    r.profile = Utf8ToCp1251(f[2]);
    r.comment = Utf8ToCp1251(f[3]);
    if (!ParseNumber(f[4], r.controlMode)) return false;
    r.outcome = f[5];
    r.exitCode.reset();
    if (!f[6].empty()) {
        int code = 0;
        if (!ParseNumber(f[6], code)) return false;
        r.exitCode = code;
    }
    return ParseOptionalBytes(f[7], r.unloadBytes) && ParseOptionalBytes(f[8], r.copyBytes);
}

// What must come before the new line so that it starts a line of its own in a file of `size`
// bytes ending in `last`: the header in an empty file, a line end after a torn last line.
std::string LeadFor(int64_t size, char last) {
    if (size == 0) return std::string(kHistoryHeader) + "\r\n";
    return last == '\n' ? std::string() : std::string("\r\n");
}

}  // namespace

bool IsKnownOutcome(std::string_view text) {
    for (const char* known : {outcome::kOk, outcome::kStartFailed, outcome::kNoArchives,
                              outcome::kTimeLimit, outcome::kExitCode, outcome::kClosed}) {
        if (text == known) return true;
    }
    return false;
}

std::string HistoryTimeText(const Moment& m) {
    char buf[32];
    // The remainders hold every number to its width, so the text is 19 characters long for any
    // moment and fits the buffer.
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(m.year) % 10000u,
                  unsigned(m.month) % 100u, unsigned(m.day) % 100u, unsigned(m.hour) % 100u,
                  unsigned(m.minute) % 100u, unsigned(m.second) % 100u);
    return buf;
}

// The shape is checked first, character by character, and the calendar second: 2024-02-30 10:00:00
// passes the first check and fails the second. On failure the caller's moment keeps its old value.
bool ParseHistoryTime(std::string_view text, Moment& moment) {
    static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != kShape.size()) return false;
    for (size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A d in the shape asks for a digit; the other characters must match exactly. The number
        // reader below relies on this and does not test its digits again.
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
    }
    auto number = [&](size_t at, size_t width) {
        unsigned v = 0;
        for (size_t i = at; i < at + width; ++i) v = v * 10 + unsigned(text[i] - '0');
        return static_cast<uint16_t>(v);
    };
    Moment m;
    m.year = number(0, 4);
    m.month = number(5, 2);
    m.day = number(8, 2);
    m.hour = number(11, 2);
    m.minute = number(14, 2);
    m.second = number(17, 2);
    if (m.year == 0 || m.month < 1 || m.month > 12 || m.day < 1 ||
        m.day > DaysInMonthOf(m.year, m.month) || m.hour > 23 || m.minute > 59 || m.second > 59) {
        return false;
    }
    moment = m;
    return true;
}

int64_t RunDurationSeconds(const RunRecord& record) {
    Moment started, ended;
    if (!ParseHistoryTime(record.started, started) || !ParseHistoryTime(record.ended, ended)) {
        return -1;
    }
    const int64_t seconds = SecondsOfMoment(ended) - SecondsOfMoment(started);
    return seconds < 0 ? -1 : seconds;
}

std::string HistoryFilePath(const std::string& programDir) {
    return programDir + kHistoryFileName;
}

// Unknown values become empty fields, but their commas stay, so the field count holds: a closed
// run with no exit code and no sizes ends in closed,,, and a good one may end in ok,0,2048,1024.
std::string FormatHistoryLine(const RunRecord& r) {
    std::string line;
    AppendField(line, r.started);
    line += ',';
    AppendField(line, r.ended);
    line += ',';
    AppendField(line, Cp1251ToUtf8(r.profile));
    line += ',';
    AppendField(line, Cp1251ToUtf8(r.comment));
    line += ',';
    line += std::to_string(r.controlMode);
    line += ',';
    AppendField(line, r.outcome);
    line += ',';
    if (r.exitCode) line += std::to_string(*r.exitCode);
    line += ',';
    if (r.unloadBytes >= 0) line += std::to_string(r.unloadBytes);
    line += ',';
    if (r.copyBytes >= 0) line += std::to_string(r.copyBytes);
    line += "\r\n";
    return line;
}

bool AppendRunRecord(const std::string& file, const RunRecord& record) {
    const std::string line = FormatHistoryLine(record);
    // The size and the last byte arrive through the callback, so the lead and the line go to the
    // file as one text.
    return native::AppendToFile(
        file, [&](int64_t size, char last) { return LeadFor(size, last) + line; });
}

// The header line needs no case of its own: it splits into the right number of fields, but
// "started" is not a time, so it is dropped like a damaged line.
std::vector<RunRecord> ParseRunHistory(std::string_view text) {
    // Left in place, the UTF-8 byte order mark would stick to the first field and spoil a record
    // standing on the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<RunRecord> records;
    std::vector<std::string> fields;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t lineStart = pos;
        RunRecord record;
        if (ParseFields(text, pos, fields) && RecordFromFields(fields, record)) {
            records.push_back(std::move(record));
            continue;
        }
        // A damaged line: go on with the next line of the file.
        const size_t lineEnd = text.find('\n', lineStart);
        // The search begins at the start of the failed line, not where parsing stopped: an
        // unclosed quote may have carried the position over good lines that follow.
        pos = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
    }
    return records;
}

std::vector<RunRecord> ReadRunHistory(const std::string& file) {
    std::vector<RunRecord> records;
    ReadRunHistory(file, records);
    return records;
}

bool ReadRunHistory(const std::string& file, std::vector<RunRecord>& records) {
    // Cleared before the read, so a failure never leaves the records of an earlier call behind.
    records.clear();
    std::string bytes;
    bool cut = false;
    switch (native::ReadFileTail(file, kReadLimit, bytes, cut)) {
        case native::ReadStatus::Missing:
            return true;
        case native::ReadStatus::Ok:
            break;
        default:
            return false;
    }
    // A tail starts inside a line: that line is not read.
    const std::string_view text(bytes);
    // With a cut tail, reading begins after the first LF; a tail with no LF holds no whole line
    // and gives no records. An uncut file is read from its first byte.
    const size_t lineEnd = cut ? text.find('\n') : std::string_view::npos;
    const size_t from = !cut ? 0 : lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
    records = ParseRunHistory(text.substr(from));
    return true;
}

}  // namespace kelv
