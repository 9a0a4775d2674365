// Windows-1251 and the system's UTF-16 on Windows (the conversion with UTF-8 is Cp1251.cpp's).

#include "support/Cp1251.h"
#include "support/WindowsApi.h"

namespace kelv {
namespace {

constexpr UINT kCodePage = 1251;

}  // namespace

std::wstring Cp1251ToWide(std::string_view cp1251) {
    if (cp1251.empty()) return std::wstring();
    const int size = static_cast<int>(cp1251.size());
    const int wide = MultiByteToWideChar(kCodePage, 0, cp1251.data(), size, nullptr, 0);
    std::wstring out(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(kCodePage, 0, cp1251.data(), size, out.data(), wide);
    return out;
}

std::string WideToCp1251(std::wstring_view wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int narrow =
        WideCharToMultiByte(kCodePage, 0, wide.data(), size, nullptr, 0, "?", nullptr);
    std::string out(static_cast<size_t>(narrow), '\0');
    WideCharToMultiByte(kCodePage, 0, wide.data(), size, out.data(), narrow, "?", nullptr);
    return out;
}

}  // namespace kelv
