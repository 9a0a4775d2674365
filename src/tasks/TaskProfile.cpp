/*
 * Reads and writes the settings of one launch task, either key by key or several keys at one
 * reading. The grouped reads use tables of section, key and default, whose order must match the
 * enum that indexes the results. TextToBool, StrippedPath and SafeFileName turn stored text into
 * usable values on both routes, which keeps their answers alike. Saving writes one key after
 * another, so the order of the writes decides what an interrupted save leaves behind.
 */
#include "tasks/TaskProfile.h"

#include "platform/ProcessStart.h"
#include "support/CommandLineMask.h"
#include "support/DateTime.h"
#include "support/Files.h"
#include "support/Ini.h"
#include "support/Text.h"

namespace kelv::profile {

namespace {

const CharSet& BlankAndQuote() {
    static const CharSet set = MakeCharSet(" \"");
    return set;
}

// Both ends lose any mix of blanks and quotes while those inside stay, so "C:\My data\a.prm" in
// quotes gives the bare path with its inner blank.
std::string StrippedPath(std::string text) {
    TrimSpaces(text);
    StripChars(BlankAndQuote(), text);
    return text;
}

}  // namespace

std::string TimeKey(int weekdayMonday) {
    return "Time" + std::to_string(weekdayMonday);
}

std::string ReadComment(const std::string& path) {
    return TrimmedCopy(IniReadStr(path, kCommon, kComment, ""));
}

std::string ReadInitString(const std::string& path) {
    return TrimmedCopy(IniReadStr(path, kCommon, kInitString, kDefaultInitString));
}

std::string ReadPrmFile(const std::string& path) {
    return StrippedPath(IniReadStr(path, kCommon, kPrmFile, ""));
}

// Two defaults meet here: the text "FALSE" stands in for a missing key, while TextToBool's true
// applies when the text that was read is blank.
bool ReadActive(const std::string& path) {
    return TextToBool(IniReadStr(path, kCommon, kActive, "FALSE"), true);
}

bool ReadInsertDate(const std::string& path) {
    return TextToBool(IniReadStr(path, kCommon, kInsertDate, "TRUE"), true);
}

std::string ReadPrefix(const std::string& path) {
    return SafeFileName(TrimmedCopy(IniReadStr(path, kCommon, kPrefix, "")));
}

int32_t ReadControlMode(const std::string& path) {
    return IniReadInt(path, kCommon, kControlMode, 0);
}

std::string ReadTime(const std::string& path, int weekdayMonday) {
    return TrimmedCopy(IniReadStr(path, kTimeExec, TimeKey(weekdayMonday), ""));
}

std::string ReadDateLastExec(const std::string& path) {
    return TrimmedCopy(IniReadStr(path, kAction, kDateLastExec, ""));
}

// Five bytes are the least that can pass: "a.ini" does, ".ini" alone does not.
bool IsProfileFileName(std::string_view name) {
    if (name.size() <= 4) return false;
    std::string extension(name.substr(name.size() - 4));
    UpCaseRu(extension);
    return extension == ".INI";
}

void WriteDateLastExec(const std::string& path, const std::string& date) {
    IniWriteStr(path, kAction, kDateLastExec, TrimmedCopy(date));
}

namespace {

// The keys of a snapshot, in the order of ProfileSnapshot::values_.
enum SnapshotKey { kSnapComment, kSnapActive, kSnapTime1, kSnapDateLastExec = kSnapTime1 + 7 };
// Time1 sits at index 2 and Time7 at 8, so kSnapDateLastExec is 2 + 7 = 9. The rows must keep the
// enum's order, since the accessors pick values by index.
constexpr IniRead kSnapshotReads[] = {
    {kCommon, kComment, ""},      {kCommon, kActive, "FALSE"}, {kTimeExec, "Time1", ""},
    {kTimeExec, "Time2", ""},     {kTimeExec, "Time3", ""},    {kTimeExec, "Time4", ""},
    {kTimeExec, "Time5", ""},     {kTimeExec, "Time6", ""},    {kTimeExec, "Time7", ""},
    {kAction, kDateLastExec, ""},
};
// Stops a row from being added or dropped without the enum, but does not notice two rows swapped.
// The array in ProfileSnapshot must have this length too.
static_assert(std::size(kSnapshotReads) == kSnapDateLastExec + 1);

}  // namespace

// Built at the first call, then shared by ProfileSnapshot and ReadProfile.
const IniReadSet& SnapshotReads() {
    static const IniReadSet reads(kSnapshotReads);
    return reads;
}

std::string_view ProfileView::Comment() const {
    return values_[kSnapComment];
}

bool ProfileView::Active() const {
    return TextToBool(values_[kSnapActive], true);
}

// Monday is 1 and lands on index 2, Sunday is 7 and lands on index 8. Without the range test day 0
// would return the Active text and day 8 the date of the last start.
std::string_view ProfileView::Time(int weekdayMonday) const {
    if (weekdayMonday < 1 || weekdayMonday > 7) return {};
    return values_[static_cast<size_t>(kSnapTime1 + weekdayMonday - 1)];
}

std::string_view ProfileView::DateLastExec() const {
    return values_[kSnapDateLastExec];
}

// The views last only as long as the callback, so each value is copied into a string the snapshot
// owns. The file state is taken from Read's result.
ProfileSnapshot::ProfileSnapshot(const std::string& path) {
    state_ =
        SnapshotReads().Read(path, [&](std::span<const std::string_view> values, IniFileState) {
            for (size_t i = 0; i < values_.size(); ++i) values_[i].assign(values[i]);
        });
}

const std::string& ProfileSnapshot::Comment() const {
    return values_[kSnapComment];
}

bool ProfileSnapshot::Active() const {
    return TextToBool(values_[kSnapActive], true);
}

// Returns a reference, so a day outside the range needs an empty string that outlives the call.
const std::string& ProfileSnapshot::Time(int weekdayMonday) const {
    static const std::string kNone;
    if (weekdayMonday < 1 || weekdayMonday > 7) return kNone;
    return values_[static_cast<size_t>(kSnapTime1 + weekdayMonday - 1)];
}

const std::string& ProfileSnapshot::DateLastExec() const {
    return values_[kSnapDateLastExec];
}

// The local enum names the positions in kReads and in values; a new key needs its entry at the
// same place in both.
LaunchSettings ReadLaunchSettings(const std::string& path) {
    enum { kInit, kPrm, kInsert, kPrefixValue, kControl, kCount };
    static constexpr IniRead kReads[] = {
        {kCommon, kInitString, kDefaultInitString},
        {kCommon, kPrmFile, ""},
        {kCommon, kInsertDate, "TRUE"},
        {kCommon, kPrefix, ""},
        {kCommon, kControlMode, "", true},
    };
    static_assert(std::size(kReads) == kCount);
    std::string values[kCount];
    LaunchSettings settings;
    IniReadStrs(path, kReads, values, &settings.state);
    settings.initString = values[kInit];
    settings.prmFile = StrippedPath(values[kPrm]);
    settings.insertDate = TextToBool(values[kInsert], true);
    // Without the date in file names the prefix stays empty, whatever the file holds.
    if (settings.insertDate) settings.prefix = SafeFileName(values[kPrefixValue]);
    int32_t mode = 0;
    // The empty default is not a number, so a missing key leaves controlMode at 0, as unreadable
    // text does.
    if (ReadIntegerText(values[kControl], mode)) settings.controlMode = mode;
    return settings;
}

// The date of the last start is written last, so when an earlier write throws the file still has
// its old mark.
void WriteWholeProfile(const std::string& path, const ProfileValues& values) {
    IniWriteStr(path, kCommon, kComment, TrimmedCopy(values.comment));
    IniWriteStr(path, kCommon, kInitString, TrimmedCopy(values.initString));
    // Old quotes come off before the new pair goes on, so a path typed with quotes is not quoted
    // twice. ReadPrmFile removes the pair again.
    IniWriteStr(path, kCommon, kPrmFile, "\"" + StrippedPath(values.prmFile) + "\"");
    IniWriteBool(path, kCommon, kActive, values.active);
    IniWriteBool(path, kCommon, kInsertDate, values.insertDate);
    IniWriteStr(path, kCommon, kPrefix, SafeFileName(TrimmedCopy(values.prefix)));
    IniWriteInt(path, kCommon, kControlMode, values.controlMode);
    for (int day = 1; day <= 7; ++day)
        IniWriteStr(path, kTimeExec, TimeKey(day),
                    TrimmedCopy(values.times[static_cast<size_t>(day - 1)]));
    IniWriteStr(path, kAction, kCommandLine, TrimmedCopy(values.commandLine));
    IniWriteStr(path, kAction, kDateLastExec, TrimmedCopy(values.dateLastExec));
}

// For C:\app\run.exe, /D /N and C:\a.prm the line is "C:\app\run.exe" CONFIG /D /N /@"C:\a.prm".
// Masking comes after the joining, so it works on the complete line with its quoting in place.
std::string CommandLinePreview(const std::string& configuratorPath, const std::string& initField,
                               const std::string& prmField) {
    if (configuratorPath.empty() || prmField.empty()) return "";
    std::string line =
        "\"" + configuratorPath + "\" CONFIG " + initField + " /@\"" + prmField + "\"";
    TrimSpaces(line);
    return MaskPasswordArguments(line, SplitCommandLine);
}

}  // namespace kelv::profile
