#include "support/Cp1251.h"

#include <iconv.h>

#include <cerrno>

namespace kelv {
namespace {

// Converts with iconv; an input sequence the target cannot hold becomes "?".
std::string Convert(const char* to, const char* from, std::string_view input) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
    std::string out;
    out.resize(input.size() * 4 + 4);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            size_t used = static_cast<size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // Invalid or unmappable input: skip one byte (or one UTF-8 sequence) and write "?".
        size_t skip = 1;
        if (errno == EILSEQ || errno == EINVAL) {
            unsigned char lead = static_cast<unsigned char>(*in);
            if (lead >= 0xF0) skip = 4;
            else if (lead >= 0xE0) skip = 3;
            else if (lead >= 0xC0) skip = 2;
            if (std::string_view(from) != "UTF-8" || skip > inLeft) skip = 1;
        }
        in += skip;
        inLeft -= skip;
        if (outLeft == 0) {
            size_t used = static_cast<size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        *outPtr++ = '?';
        --outLeft;
    }
    out.resize(static_cast<size_t>(outPtr - out.data()));
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) { return Convert("CP1251", "UTF-8", utf8); }

std::string Cp1251ToUtf8(std::string_view cp1251) { return Convert("UTF-8", "CP1251", cp1251); }

std::string Ru(std::string_view utf8Literal) { return Utf8ToCp1251(utf8Literal); }

}  // namespace kelv
