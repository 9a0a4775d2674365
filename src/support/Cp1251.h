#pragma once
// Conversion between the program's Windows-1251 texts and UTF-8 (sources, file system, argv).

#include <string>
#include <string_view>

namespace kelv {

// A character that Windows-1251 cannot hold becomes "?".
std::string Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view cp1251);

// A literal of the UTF-8 sources as the program's Windows-1251 bytes: Ru("Запуск").
std::string Ru(std::string_view utf8Literal);

}  // namespace kelv
