// The INI parser and editor on arbitrary file contents. The first two bytes choose the
// section and key asked for; a write must read back and must leave other values alone.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/Ini.h"

namespace {

std::string NameOf(char prefix, uint8_t byte) {
    // Names that can stand in a file: letters, a digit, a Cyrillic letter in either case.
    static const char kLetters[] = "aAzZ\xE0\xC0\xB8\xA8";
    std::string name(1, prefix);
    name += kLetters[byte % 8];
    name += static_cast<char>('0' + (byte >> 3) % 4);
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string section = NameOf('S', data[0]);
    const std::string key = NameOf('k', data[1]);
    const std::string otherKey = NameOf('j', data[1]);
    const std::string_view content(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::string value, otherBefore, otherAfter;
    if (kelv::IniLookup(content, section, key, value) && value.size() > 2047) std::abort();
    const bool hadOther = kelv::IniLookup(content, section, otherKey, otherBefore);

    const std::string written = kelv::IniSetValue(content, section, key, "fz");
    if (!kelv::IniLookup(written, section, key, value) || value != "fz") std::abort();
    const bool hasOther = kelv::IniLookup(written, section, otherKey, otherAfter);
    if (hadOther != hasOther || otherBefore != otherAfter) std::abort();
    // Writing the same value again changes nothing.
    if (kelv::IniSetValue(written, section, key, "fz") != written) std::abort();
    return 0;
}
