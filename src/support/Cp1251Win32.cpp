// Windows-1251 conversion on Windows: the code page's characters come from the system
// (MultiByteToWideChar), and the text is converted by that table with the rules iconv follows
// on POSIX, so that both builds give the same bytes: byte 0x98, which the code page leaves
// undefined, and every character or broken UTF-8 sequence the other side cannot hold become "?".

#include <array>
#include <cstdint>
#include <unordered_map>

#include "support/Cp1251.h"
#include "support/WindowsApi.h"

namespace kelv {
namespace {

constexpr UINT kCodePage = 1251;
constexpr unsigned char kUndefined = 0x98;

struct CodePage {
    std::array<char32_t, 256> toUnicode{};  // 0: not a character of the code page
    std::unordered_map<char32_t, unsigned char> fromUnicode;
};

const CodePage& Table() {
    static const CodePage table = [] {
        CodePage page;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            wchar_t wide = 0;
            if (b < 0x80) {
                wide = static_cast<wchar_t>(b);
            } else if (b == kUndefined || MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS,
                                                              &byte, 1, &wide, 1) != 1) {
                continue;
            }
            page.toUnicode[static_cast<size_t>(b)] = static_cast<char32_t>(wide);
            page.fromUnicode.emplace(static_cast<char32_t>(wide), static_cast<unsigned char>(b));
        }
        return page;
    }();
    return table;
}

bool IsAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One UTF-8 sequence at the start of `in`: its character (0 when it is not a valid one) and
// how many bytes it takes, by the rule of the POSIX conversion: the lead byte tells the
// length, cut short at the first byte that does not continue it.
char32_t DecodeOne(std::string_view in, size_t& length) {
    const auto lead = static_cast<unsigned char>(in[0]);
    size_t want = 1;
    if (lead >= 0xF0)
        want = 4;
    else if (lead >= 0xE0)
        want = 3;
    else if (lead >= 0xC0)
        want = 2;
    length = 1;
    while (length < want && length < in.size() &&
           (static_cast<unsigned char>(in[length]) & 0xC0) == 0x80) {
        ++length;
    }
    if (want == 1) return lead < 0x80 ? lead : 0;
    if (length < want || lead > 0xF4) return 0;
    char32_t c = lead & (0x7F >> want);
    for (size_t k = 1; k < want; ++k) c = (c << 6) | (static_cast<unsigned char>(in[k]) & 0x3F);
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[want] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return c;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    const CodePage& page = Table();
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        size_t length = 1;
        const char32_t c = DecodeOne(utf8, length);
        const auto found =
            c == 0 && utf8[0] != '\0' ? page.fromUnicode.end() : page.fromUnicode.find(c);
        out += found == page.fromUnicode.end() ? '?' : static_cast<char>(found->second);
        utf8.remove_prefix(length);
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    if (IsAscii(cp1251)) return std::string(cp1251);
    const CodePage& page = Table();
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (const char byte : cp1251) {
        const auto b = static_cast<unsigned char>(byte);
        const char32_t c = page.toUnicode[b];
        if (b != 0 && c == 0)
            out += '?';
        else
            AppendUtf8(c, out);
    }
    return out;
}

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
