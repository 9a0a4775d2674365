#pragma once
// INI files: names matched without regard to case, values of at most 2047 characters, one
// pair of enclosing quotes removed on reading; unknown lines kept, CR LF written.
// Lines may end in CR LF, LF or CR; the first key of a name in a section of that name counts.
// A write changes only the value of that key's line (the line keeps its spelling of the key),
// puts a new key after the last key line of its section and a new section at the end, and
// replaces the file atomically. A file that cannot be read (a folder, a pipe, no read right)
// reads as defaults and is never written over: the write throws FileWriteError.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelv {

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
std::string IniSetValue(std::string_view content, std::string_view section,
                        std::string_view key, std::string_view value);

}  // namespace kelv
