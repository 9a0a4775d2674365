#pragma once
// The run history: history.csv in the program folder, one line per configurator run.
//
// UTF-8, fields quoted as RFC 4180 says (a field holding a comma, a double quote, CR or LF is
// put in double quotes, each double quote in it doubled), CR LF after every line, and the
// header line when the file is new:
//   started,ended,profile,comment,control_mode,outcome,exit_code,unload_bytes,copy_bytes
// A line reaches the file with one write and is flushed to the disk before the append returns,
// so a crash leaves either the whole line or none of it. Readers skip every line that does not
// parse: a torn last line, a wrong number of fields, a time or number out of form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/DateTime.h"

namespace kelv {

inline constexpr const char* kHistoryFileName = "history.csv";
inline constexpr const char* kHistoryHeader =
    "started,ended,profile,comment,control_mode,outcome,exit_code,unload_bytes,copy_bytes";

// How a run ended: the outcome field.
namespace outcome {
inline constexpr const char* kOk = "ok";
inline constexpr const char* kStartFailed = "start-failed";
inline constexpr const char* kNoArchives = "no-archives";
inline constexpr const char* kTimeLimit = "time-limit";
inline constexpr const char* kExitCode = "exit-code";  // the configurator returned non-zero
inline constexpr const char* kClosed = "closed";       // the program was closed during the run
}  // namespace outcome

bool IsKnownOutcome(std::string_view text);

struct RunRecord {
    std::string started;  // "YYYY-MM-DD HH:MM:SS"
    std::string ended;    // "YYYY-MM-DD HH:MM:SS"
    std::string profile;  // the profile's path (Windows-1251)
    std::string comment;  // the profile's comment (Windows-1251)
    int32_t controlMode = 0;
    std::string outcome;          // one of the outcome:: texts
    std::optional<int> exitCode;  // empty when no exit status is known
    int64_t unloadBytes = -1;     // -1: no unload archive (not named or not there)
    int64_t copyBytes = -1;       // -1: no copy archive
    bool operator==(const RunRecord&) const = default;
};

// "YYYY-MM-DD HH:MM:SS" of a moment, and back; the text must be exactly of that form and name
// a real date and time.
std::string HistoryTimeText(const Moment& moment);
bool ParseHistoryTime(std::string_view text, Moment& moment);
// Seconds from started to ended; -1 when either does not parse or ended comes first.
int64_t RunDurationSeconds(const RunRecord& record);

// The history file of a program folder (ending in "/").
std::string HistoryFilePath(const std::string& programDir);

// One line of the file for the record, CR LF included (UTF-8).
std::string FormatHistoryLine(const RunRecord& record);
// Appends the record's line, with the header first when the file is new or empty, in one
// write, then flushes it to the disk. A file whose last line was left without its line end
// gets one first, so the new line is never glued to a torn one. False when the file cannot be
// opened or written; a line that was not written whole is not there at all.
bool AppendRunRecord(const std::string& file, const RunRecord& record);

// The records of a file's content, in the order of the file; damaged lines are left out.
std::vector<RunRecord> ParseRunHistory(std::string_view utf8Content);
// The records of the file; empty when it is missing or cannot be read.
std::vector<RunRecord> ReadRunHistory(const std::string& file);
// The same, telling a file that is there but cannot be read (false) from a missing one (true,
// no records).
bool ReadRunHistory(const std::string& file, std::vector<RunRecord>& records);

}  // namespace kelv
