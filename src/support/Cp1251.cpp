// Windows-1251 conversion by table, with the rules of glibc's iconv ("CP1251"), through which
// the POSIX build used to convert: byte 0x98, which the code page leaves undefined, and every
// character or broken UTF-8 sequence the other side cannot hold become "?". Both builds give
// the same bytes, but for the tag characters (below).

#include "support/Cp1251.h"

#include <cstdint>

namespace kelv {
namespace {

bool IsAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The characters of the bytes 0x80 to 0xBF; 0 for 0x98, which has none. The bytes 0xC0 to 0xFF
// are "А" to "я" (U+0410 to U+044F) in order.
constexpr char16_t kHighBytes[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
constexpr char32_t kFirstLetter = 0x0410;  // "А", the byte 0xC0
constexpr char32_t kLastLetter = 0x044F;   // "я", the byte 0xFF
// The tag characters, which give no byte and no "?" on POSIX, where the conversion has always
// been glibc's iconv's (the Windows build makes them "?").
constexpr char32_t kFirstTag = 0xE0000;
constexpr char32_t kLastTag = 0xE007F;

// The byte of character `c`, or -1 when Windows-1251 has none.
int ByteOf(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c >= kFirstLetter && c <= kLastLetter) return 0xC0 + static_cast<int>(c - kFirstLetter);
    for (int i = 0; i < 64; ++i) {
        if (kHighBytes[i] != 0 && kHighBytes[i] == c) return 0x80 + i;
    }
    return -1;
}

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The character of the well-formed UTF-8 sequence at the start of `s` and its length; false for
// a sequence that is cut, overlong, a surrogate or beyond U+10FFFF.
bool DecodeUtf8(std::string_view s, char32_t& c, size_t& length) {
    const auto lead = static_cast<unsigned char>(s[0]);
    char32_t least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return false;
    }
    if (s.size() < length) return false;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[k]);
        if (!IsContinuation(next)) return false;
        c = (c << 6) | (next & 0x3F);
    }
    return c >= least && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// The bytes a malformed or unmappable sequence at the start of `s` takes: as many as its lead
// byte announces, up to the first byte that does not continue it.
size_t SkippedLength(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    size_t skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (size_t k = 1; k < skip; ++k) {
        if (k >= s.size() || !IsContinuation(static_cast<unsigned char>(s[k]))) return k;
    }
    return skip;
}

void AppendUtf8(std::string& out, char32_t c) {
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

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size()) {
        const std::string_view rest = utf8.substr(at);
        const auto lead = static_cast<unsigned char>(rest[0]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++at;
            continue;
        }
        char32_t c = 0;
        size_t length = 0;
        const bool wellFormed = DecodeUtf8(rest, c, length);
#ifndef _WIN32
        if (wellFormed && c >= kFirstTag && c <= kLastTag) {
            at += length;  // dropped, as glibc's iconv drops them
            continue;
        }
#endif
        const int byte = wellFormed ? ByteOf(c) : -1;
        if (byte >= 0) {
            out += static_cast<char>(byte);
            at += length;
        } else {
            out += '?';
            at += SkippedLength(rest);
        }
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    if (IsAscii(cp1251)) return std::string(cp1251);
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (char ch : cp1251) {
        const auto byte = static_cast<unsigned char>(ch);
        const char32_t c = byte < 0x80    ? byte
                           : byte >= 0xC0 ? kFirstLetter + (byte - 0xC0)
                                          : kHighBytes[byte - 0x80];
        if (c == 0 && byte != 0) {
            out += '?';  // 0x98
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string Ru(std::string_view utf8Literal) {
    return Utf8ToCp1251(utf8Literal);
}

}  // namespace kelv
