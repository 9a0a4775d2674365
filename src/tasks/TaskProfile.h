#pragma once
// A task profile: one INI file in the TASK folder. Sections COMMON, TIME-EXEC and ACTION; every
// value is read afresh from the file when it is needed, nothing is kept.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "support/Ini.h"

namespace kelv::profile {

// Section and key names as they are stored.
inline constexpr const char* kCommon = "COMMON";
inline constexpr const char* kTimeExec = "TIME-EXEC";
inline constexpr const char* kAction = "ACTION";
inline constexpr const char* kComment = "Comment";
inline constexpr const char* kInitString = "INI-string";
inline constexpr const char* kPrmFile = "PRM-file";
inline constexpr const char* kActive = "Active";
inline constexpr const char* kInsertDate = "InsertDateInFileName";
inline constexpr const char* kPrefix = "PrefixIfInsertDate";
inline constexpr const char* kControlMode = "ControlMode";
inline constexpr const char* kCommandLine = "CommandLine";
inline constexpr const char* kDateLastExec = "DateLastExec";
inline constexpr const char* kDefaultInitString = "/D /N /P";

// "Time1" ... "Time7" for weekday 1 (Monday) to 7.
std::string TimeKey(int weekdayMonday);

// Each reader applies the reading rule of its key.
std::string ReadComment(const std::string& path);
std::string ReadInitString(const std::string& path);
std::string ReadPrmFile(const std::string& path);  // blanks and double quotes stripped
bool ReadActive(const std::string& path);          // missing key: no; empty value: yes
bool ReadInsertDate(const std::string& path);      // missing or empty: yes
std::string ReadPrefix(const std::string& path);   // SafeFileName form, never empty
int32_t ReadControlMode(const std::string& path);  // not a number: 0
std::string ReadTime(const std::string& path, int weekdayMonday);  // trimmed, as stored
std::string ReadDateLastExec(const std::string& path);             // trimmed, as stored

void WriteDateLastExec(const std::string& path, const std::string& date);

// True for the name of a profile file of the TASK folder: a name ending in ".ini" in any letter
// case, with something before it.
bool IsProfileFileName(std::string_view name);

// The values a ProfileSnapshot holds, viewed for the time of one reading of the file (see
// ReadProfile); each key read by the rule of its reader above.
class ProfileView {
  public:
    ProfileView(std::span<const std::string_view> values, IniFileState state)
        : values_(values), state_(state) {}

    bool Readable() const { return state_ == IniFileState::Read; }
    bool TooLarge() const { return state_ == IniFileState::TooLarge; }
    IniFileState State() const { return state_; }
    std::string_view Comment() const;
    bool Active() const;
    std::string_view Time(int weekdayMonday) const;  // empty for a day outside 1 ... 7
    std::string_view DateLastExec() const;

  private:
    std::span<const std::string_view> values_;
    IniFileState state_;
};

// The reads of a snapshot, grouped once.
const IniReadSet& SnapshotReads();

// Reads the profile once and calls use(view) with what a ProfileSnapshot of it would hold;
// the view lasts as long as the call, and use must read no INI file itself.
template <typename Use>
void ReadProfile(std::string_view path, Use&& use) {
    SnapshotReads().Read(path, [&](std::span<const std::string_view> values, IniFileState state) {
        use(ProfileView(values, state));
    });
}

// One reading of a profile file for a reader that needs several keys at once (the status
// report), kept. Each key reads by the same rule as its reader above; a missing or
// unreadable file gives the defaults.
class ProfileSnapshot {
  public:
    explicit ProfileSnapshot(const std::string& path);

    bool Readable() const { return state_ == IniFileState::Read; }      // a regular file, read
    bool TooLarge() const { return state_ == IniFileState::TooLarge; }  // damaged
    const std::string& Comment() const;
    bool Active() const;
    const std::string& Time(int weekdayMonday) const;  // empty for a day outside 1 ... 7
    const std::string& DateLastExec() const;

  private:
    // Comment, Active, Time1 ... Time7 and DateLastExec, each read by its reader's rule.
    std::array<std::string, 10> values_;
    IniFileState state_ = IniFileState::Missing;
};

// What the launch needs of a profile, at one reading of the file; each key by its reader's
// rule above.
struct LaunchSettings {
    IniFileState state = IniFileState::Missing;
    std::string initString;
    std::string prmFile;
    bool insertDate = true;
    std::string prefix;  // empty unless insertDate
    int32_t controlMode = 0;
};
LaunchSettings ReadLaunchSettings(const std::string& path);

// What the editor writes when it saves a whole profile, in the stored order.
struct ProfileValues {
    std::string comment;
    std::string initString;
    std::string prmFile;
    bool active = false;
    bool insertDate = true;
    std::string prefix;
    int32_t controlMode = 0;
    std::array<std::string, 7> times;  // Monday first; empty: no launch that day
    std::string commandLine;           // already masked
    std::string dateLastExec;
};
// Writes the keys one by one in their fixed order; a refused write throws FileWriteError and
// leaves the keys after it unwritten.
void WriteWholeProfile(const std::string& path, const ProfileValues& values);

// The stored command-line preview: empty unless both the configurator path and the PRM field
// are non-empty; the /P value masked.
std::string CommandLinePreview(const std::string& configuratorPath, const std::string& initField,
                               const std::string& prmField);

}  // namespace kelv::profile
