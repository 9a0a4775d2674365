#pragma once
// INI files: names matched without regard to case, values of at most 2047 characters, one
// pair of enclosing quotes removed on reading; unknown lines kept, CR LF written.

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
