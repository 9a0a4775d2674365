// The INI parser and editor on arbitrary file contents. The first two bytes choose the
// section and key asked for; a write must read back and must leave other values alone, and
// the one-pass reader of several names must agree with IniLookup.

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The format as documented in Ini.cpp, written the plain way: split into lines, then look at
// each line. The fast reader must agree with it on every input.
bool ReferenceLookup(std::string_view content, std::string_view section, std::string_view key,
                     std::string& value) {
    auto fold = [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || u >= 224) return static_cast<unsigned char>(u - 32);
        if (u == 184) return static_cast<unsigned char>(168);
        return u;
    };
    auto same = [&](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (fold(a[i]) != fold(b[i])) return false;
        }
        return true;
    };
    auto trim = [](std::string_view v) {
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
        return v;
    };
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\n' || content[i] == '\r') {
            lines.push_back(content.substr(start, i - start));
            if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < content.size()) lines.push_back(content.substr(start));
    bool in = false;
    for (std::string_view line : lines) {
        std::string_view t = trim(line);
        if (t.empty()) continue;
        if (t[0] == '[') {
            const size_t open = line.find('[');
            const size_t close = line.find(']', open);
            if (close != std::string_view::npos) {
                // Only the first block of a section is read.
                if (in) return false;
                in = same(trim(line.substr(open + 1, close - open - 1)), trim(section));
                continue;
            }
            // No "]": an ordinary line of the section it stands in.
        }
        size_t eq = line.find('=');
        if (!in || eq == std::string_view::npos) continue;
        if (!same(trim(line.substr(0, eq)), trim(key))) continue;
        std::string_view v = trim(line.substr(eq + 1));
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
            v = v.substr(1, v.size() - 2);
        }
        value.assign(v.substr(0, 2047));
        return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string section = NameOf('S', data[0]);
    const std::string key = NameOf('k', data[1]);
    const std::string otherKey = NameOf('j', data[1]);
    const std::string_view content(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::string value, expected, otherBefore, otherAfter;
    const bool found = kelv::IniLookup(content, section, key, value);
    if (found != ReferenceLookup(content, section, key, expected) || (found && value != expected)) {
        std::abort();
    }
    if (kelv::IniLookup(content, section, key, value) && value.size() > 2047) std::abort();

    // Several names at one pass find what one lookup per name finds: the names asked for, in
    // another spelling, in a section the first byte does not choose, and one twice.
    const std::string otherSection = NameOf('S', static_cast<uint8_t>(data[0] ^ 0x08));
    const std::string spelled = " " + key + "\t";
    const kelv::IniName names[] = {
        {section, key},           {section, otherKey}, {otherSection, key}, {section, spelled},
        {otherSection, otherKey}, {section, key},      {"", key},           {section, ""}};
    std::optional<std::string_view> many[std::size(names)];
    kelv::IniLookupAll(content, names, many);
    for (size_t i = 0; i < std::size(names); ++i) {
        std::string one;
        const bool has = kelv::IniLookup(content, names[i].section, names[i].key, one);
        if (has != many[i].has_value() || (has && one != *many[i])) std::abort();
    }

    const bool hadOther = kelv::IniLookup(content, section, otherKey, otherBefore);

    const std::string written = kelv::IniSetValue(content, section, key, "fz");
    if (!kelv::IniLookup(written, section, key, value) || value != "fz") std::abort();
    const bool hasOther = kelv::IniLookup(written, section, otherKey, otherAfter);
    if (hadOther != hasOther || otherBefore != otherAfter) std::abort();
    // Writing the same value again changes nothing.
    if (kelv::IniSetValue(written, section, key, "fz") != written) std::abort();
    return 0;
}
