#include "tasks/TaskProfile.h"

#include "support/CommandLineMask.h"
#include "support/Files.h"
#include "support/Ini.h"
#include "support/Text.h"

namespace kelv::profile {

namespace {

const CharSet& BlankAndQuote() {
    static const CharSet set = MakeCharSet(" \"");
    return set;
}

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

void WriteDateLastExec(const std::string& path, const std::string& date) {
    IniWriteStr(path, kAction, kDateLastExec, TrimmedCopy(date));
}

ProfileSnapshot::ProfileSnapshot(const std::string& path)
    : readable_(ReadWholeFile(path, content_)) {}

std::string ProfileSnapshot::Value(const char* section, const std::string& key,
                                   const char* defaultText) const {
    std::string value;
    if (!readable_ || !IniLookup(content_, section, key, value)) value = defaultText;
    TrimSpaces(value);
    return value;
}

std::string ProfileSnapshot::Comment() const {
    return Value(kCommon, kComment, "");
}

bool ProfileSnapshot::Active() const {
    return TextToBool(Value(kCommon, kActive, "FALSE"), true);
}

std::string ProfileSnapshot::Time(int weekdayMonday) const {
    return Value(kTimeExec, TimeKey(weekdayMonday), "");
}

std::string ProfileSnapshot::DateLastExec() const {
    return Value(kAction, kDateLastExec, "");
}

void WriteWholeProfile(const std::string& path, const ProfileValues& values) {
    IniWriteStr(path, kCommon, kComment, TrimmedCopy(values.comment));
    IniWriteStr(path, kCommon, kInitString, TrimmedCopy(values.initString));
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

std::string CommandLinePreview(const std::string& configuratorPath, const std::string& initField,
                               const std::string& prmField) {
    if (configuratorPath.empty() || prmField.empty()) return "";
    std::string line =
        "\"" + configuratorPath + "\" CONFIG " + initField + " /@\"" + prmField + "\"";
    TrimSpaces(line);
    return MaskPasswordSwitches(line);
}

}  // namespace kelv::profile
