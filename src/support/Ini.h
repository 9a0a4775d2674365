#pragma once
// INI files: names matched without regard to case, values of at most 2047 characters, one
// pair of enclosing quotes removed on reading; unknown lines kept, CR LF written.
// Lines may end in CR LF, LF or CR; only the first block of a section name is read and
// written, and the first key of a name in it counts; a line starting with "[" but holding no
// "]" is an ordinary line of its section.
// A write changes only the value of that key's line (the line keeps its spelling of the key),
// puts a new key after the last key line of its section and a new section at the end, and
// replaces the file atomically. A file that cannot be read (a folder, a pipe, no read right)
// reads as defaults and is never written over: the write throws FileWriteError. So does a
// file of more than kIniFileLimit bytes: no file of the program is ever that large, so it is
// taken as damaged.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kelv {

inline constexpr size_t kIniFileLimit = size_t{1} << 20;

std::string IniReadStr(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view defaultText);
// Skipped when DriveIsWritable(file) is false; throws FileWriteError when the write is refused.
void IniWriteStr(std::string_view file, std::string_view section, std::string_view key,
                 std::string_view value);
int32_t IniReadInt(std::string_view file, std::string_view section, std::string_view key,
                   int32_t defaultValue);
void IniWriteInt(std::string_view file, std::string_view section, std::string_view key,
                 int32_t value);
bool IniReadBool(std::string_view file, std::string_view section, std::string_view key,
                 bool defaultValue);
void IniWriteBool(std::string_view file, std::string_view section, std::string_view key,
                  bool value);

// The parser and the editor behind them, on file contents in memory.
bool IniLookup(std::string_view content, std::string_view section, std::string_view key,
               std::string& value);
std::string IniSetValue(std::string_view content, std::string_view section, std::string_view key,
                        std::string_view value);

// Several keys at one reading, for a reader that needs many values of one file.
struct IniName {
    std::string_view section;
    std::string_view key;
};
// values[i] is what IniLookup(content, names[i].section, names[i].key, ...) finds, viewed
// within content, or nothing; one pass over the bytes for all the names. values must be as
// long as names.
void IniLookupAll(std::string_view content, std::span<const IniName> names,
                  std::span<std::optional<std::string_view>> values);

struct IniRead {
    std::string_view section;
    std::string_view key;
    std::string_view defaultText;
    bool untrimmed = false;  // the value as IniReadInt sees it: not trimmed of blanks
};
enum class IniFileState {
    Read,
    Missing,
    Unreadable,  // a folder, a pipe, a device, no right to read it
    TooLarge,    // more than kIniFileLimit bytes: damaged
};
// Reads the file once and sets values[i] to what IniReadStr(file, reads[i]...) gives. False,
// and every value its default, when the file is not a regular file that could be read; what
// the file was is told in *state when given.
bool IniReadStrs(std::string_view file, std::span<const IniRead> reads,
                 std::span<std::string> values, IniFileState* state = nullptr);

// The same reads asked of many files (the task list, the minute check): the names are grouped
// by section once, and the values are handed over as views, without a copy. The texts that
// `reads` views must outlive the set.
class IniReadSet {
  public:
    explicit IniReadSet(std::span<const IniRead> reads);
    IniReadSet(const IniReadSet&) = delete;
    IniReadSet& operator=(const IniReadSet&) = delete;

    size_t size() const { return reads_.size(); }

    // Reads the file once and calls use(values, state) once: values[i] is what IniReadStrs
    // gives for reads[i], viewed within the bytes read or within the default, and state what
    // the file was. The views last as long as the call; use must read no INI file itself.
    // Returns the state.
    template <typename Use>
    IniFileState Read(std::string_view file, Use&& use) const {
        using Target = std::remove_reference_t<Use>;
        return ReadWith(
            file,
            [](void* target, std::span<const std::string_view> values, IniFileState state) {
                (*static_cast<Target*>(target))(values, state);
            },
            const_cast<void*>(static_cast<const void*>(std::addressof(use))));
    }

    // How the names are grouped; for the reader only.
    struct Want {
        std::string_view key;  // trimmed
        uint64_t signature;
        size_t slot;  // its index in reads
        bool valid;   // a name that a key line can have
    };
    struct Group {
        std::string_view section;  // trimmed
        uint64_t signature;
        size_t begin, end;  // its wants, in wants[begin, end)
        size_t valid;       // how many of them are valid
    };

  private:
    using Callback = void (*)(void*, std::span<const std::string_view>, IniFileState);
    IniFileState ReadWith(std::string_view file, Callback callback, void* target) const;

    std::vector<IniRead> reads_;
    std::vector<Want> wants_;
    std::vector<Group> groups_;
};

}  // namespace kelv
