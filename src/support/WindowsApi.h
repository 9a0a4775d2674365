#pragma once
// What the Win32 files share: <windows.h> without its min/max macros and rarely used parts, and
// the program's Windows-1251 texts as the UTF-16 that the system's wide calls take and give.
// Windows only; implemented in Cp1251Win32.cpp.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace kelv {

std::wstring Cp1251ToWide(std::string_view cp1251);
// A character that Windows-1251 cannot hold becomes "?".
std::string WideToCp1251(std::wstring_view wide);

}  // namespace kelv
