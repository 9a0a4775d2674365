#pragma once
// A batch parameter file (.prm): sections GENERAL, CheckAndRepair, UnloadData, SaveData, and
// the 21 values the program reads and writes, in their fixed order.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kelv::prm {

inline constexpr const char* kGeneral = "GENERAL";
inline constexpr const char* kCheckAndRepair = "CheckAndRepair";
inline constexpr const char* kUnloadData = "UnloadData";
inline constexpr const char* kSaveData = "SaveData";
inline constexpr const char* kOutput = "Output";
inline constexpr const char* kUnloadToFile = "UnloadToFile";
inline constexpr const char* kSaveToFile = "SaveToFile";

// A file-name value: read with blanks and double quotes stripped at both ends; written inside
// one pair of double quotes.
std::string FileNameFromValue(std::string value);  // the reading rule on a value as read
std::string ReadFileNameValue(const std::string& path, const char* section, const char* key);
void WriteFileNameValue(const std::string& path, const char* section, const char* key,
                        const std::string& fileName);

// How a value is stored: a file name in one pair of double quotes, a flag "1" or "0", or a
// plain text trimmed of blanks.
enum class ValueKind { FileName, Flag, Text };

struct ValueKey {
    const char* section;
    const char* key;
    ValueKind kind;
    const char* control;  // objectName of the editor's control that holds the value
};

inline constexpr size_t kValueCount = 21;
// The 21 values in the order they are written and read.
const std::array<ValueKey, kValueCount>& ValueKeys();

// One value as the editor holds it: `text` for file names and texts, `flag` for flags.
struct Value {
    std::string text;
    bool flag = false;
    bool operator==(const Value&) const = default;
};
using Values = std::array<Value, kValueCount>;

// Every value by the reading rule of its kind; a missing file or key gives the defaults of a
// missing key (Quit set, every other flag clear, texts empty).
Values ReadValues(const std::string& path);
// Writes the 21 keys one by one in their order (each write probes the drive first); a refused
// write throws FileWriteError and the keys after it stay unwritten.
void WriteValues(const std::string& path, const Values& values);
// The values of a new file: dated output names in programDir + "ZIP/" (empty prefix), Quit,
// CheckAndRepair and UnloadData set. `dateText` is the short date of the day.
Values DefaultValues(const std::string& programDir, const std::string& dateText);

// The file's text as the content view shows it: lines unchanged but for a Password key with a
// value, shown as the key, "=" and "****". Line ends become "\n".
std::string MaskedContent(std::string_view content);

}  // namespace kelv::prm
