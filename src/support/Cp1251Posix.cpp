// Windows-1251 conversion through glibc's iconv ("CP1251").

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "support/Cp1251.h"

namespace kelv {
namespace {

bool IsAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// One conversion descriptor per direction and thread, opened on first use.
class Converter {
  public:
    Converter(const char* to, const char* from) : from_(from), cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // An input sequence the target cannot hold becomes "?".
    std::string Convert(std::string_view input) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(input);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.resize(input.size() * 4 + 4);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char* outPtr = out.data();
        size_t outLeft = out.size();
        auto grow = [&] {
            size_t used = static_cast<size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        };
        while (inLeft > 0) {
            size_t r = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            if (r != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                grow();
                continue;
            }
            // Invalid or unmappable input: skip one byte (or one UTF-8 sequence), write "?".
            size_t skip = 1;
            if (std::strcmp(from_, "UTF-8") == 0) {
                unsigned char lead = static_cast<unsigned char>(*in);
                if (lead >= 0xF0)
                    skip = 4;
                else if (lead >= 0xE0)
                    skip = 3;
                else if (lead >= 0xC0)
                    skip = 2;
                // Only whole continuation bytes belong to the sequence.
                for (size_t k = 1; k < skip; ++k) {
                    if (k >= inLeft || (static_cast<unsigned char>(in[k]) & 0xC0) != 0x80) {
                        skip = k;
                        break;
                    }
                }
            }
            in += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            if (outLeft == 0) grow();
            *outPtr++ = '?';
            --outLeft;
        }
        out.resize(static_cast<size_t>(outPtr - out.data()));
        return out;
    }

  private:
    const char* from_;
    iconv_t cd_;
};

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    thread_local Converter converter("CP1251", "UTF-8");
    return converter.Convert(utf8);
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    if (IsAscii(cp1251)) return std::string(cp1251);
    thread_local Converter converter("UTF-8", "CP1251");
    return converter.Convert(cp1251);
}

}  // namespace kelv
