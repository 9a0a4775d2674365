#include "support/Ini.h"

#include <array>
#include <cstring>

#include "support/DateTime.h"
#include "support/FileError.h"
#include "support/Files.h"
#include "support/FilesInternal.h"
#include "support/Text.h"

// The format as read and written here:
// - Lines end at CR LF, LF or a lone CR. A UTF-8 byte order mark before the first line is
//   passed over. Any byte, NUL included, is an ordinary character.
// - A line whose first character after blanks and tabs is "[" starts a section; its name runs
//   to the first "]" (or, when there is none, to the end of the line), blanks and tabs around
//   it ignored. A line holding "=" is a key line: the key before the first "=", the value after
//   it, blanks and tabs around both ignored. Every other line is kept but means nothing.
// - Names compare without regard to the case of Latin and Russian letters. The first key line
//   of that name in a section of that name holds the value; later copies are ignored.
// - On reading, one pair of matching double or single quotes around the whole value is
//   removed, and at most 2047 characters are returned.
// - A write replaces the value of the key line that a read finds, keeping the line up to its
//   "=" and its line end as they were; a new key goes after the last key line of the first
//   section of that name, a new section at the end of the file. Lines written anew end in
//   CR LF. Every line the write does not touch stays byte for byte. A line break inside a
//   section, key or value written would split the line, so it is written as a blank.

namespace kelv {
namespace {

constexpr size_t kMaxValue = 2047;

constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 32);
    for (int c = 224; c <= 255; ++c) table[c] = static_cast<unsigned char>(c - 32);
    table[184] = 168;
    return table;
}
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (kFold[static_cast<unsigned char>(a[i])] != kFold[static_cast<unsigned char>(b[i])]) {
            return false;
        }
    }
    return true;
}

// One line: [begin, end) is its text, next is where the following line starts.
struct Line {
    size_t begin, end, next;
};

class LineReader {
  public:
    explicit LineReader(std::string_view content) : s_(content) {
        if (s_.size() >= 3 && std::memcmp(s_.data(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
    }
    bool Next(Line& line) {
        if (pos_ >= s_.size()) return false;
        const char* base = s_.data();
        const size_t n = s_.size();
        const void* lf = std::memchr(base + pos_, '\n', n - pos_);
        size_t lfPos = lf ? static_cast<const char*>(lf) - base : n;
        const void* cr = std::memchr(base + pos_, '\r', lfPos - pos_);
        line.begin = pos_;
        if (cr) {
            size_t crPos = static_cast<const char*>(cr) - base;
            line.end = crPos;
            line.next = crPos + 1 < n && base[crPos + 1] == '\n' ? crPos + 2 : crPos + 1;
        } else {
            line.end = lfPos;
            line.next = lf ? lfPos + 1 : n;
        }
        pos_ = line.next;
        return true;
    }

  private:
    std::string_view s_;
    size_t pos_ = 0;
};

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;   // section or key name
    std::string_view value;  // key lines only, trimmed
    size_t equals = 0;       // offset of "=" within the line
};

Parsed ParseLine(std::string_view text) {
    Parsed p;
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i == text.size()) return p;
    if (text[i] == '[') {
        size_t close = text.find(']', i + 1);
        if (close == std::string_view::npos) close = text.size();
        p.kind = Kind::Section;
        p.name = TrimView(text.substr(i + 1, close - i - 1));
        return p;
    }
    const size_t eq = text.find('=', i);
    if (eq == std::string_view::npos) return p;
    p.kind = Kind::Key;
    p.name = TrimView(text.substr(i, eq - i));
    p.value = TrimView(text.substr(eq + 1));
    p.equals = eq;
    return p;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

std::string OneLine(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return s;
}

// The file's bytes, read into a buffer that is kept for the next read of this thread.
bool LookupInFile(std::string_view file, std::string_view section, std::string_view key,
                  std::string& value) {
    thread_local std::string buffer;
    const std::string native = detail::NativePath(file);
    if (detail::ReadFileNative(native.c_str(), buffer) != detail::ReadResult::Ok) return false;
    return IniLookup(buffer, section, key, value);
}

void WriteValue(std::string_view file, std::string_view section, std::string_view key,
                std::string_view value) {
    const std::string path(file);
    std::string content;
    const std::string native = detail::NativePath(file);
    switch (detail::ReadFileNative(native.c_str(), content)) {
        case detail::ReadResult::Ok:
        case detail::ReadResult::Missing:
            break;
        case detail::ReadResult::Unreadable:
            // Writing would lose what cannot be read.
            throw FileWriteError(path);
    }
    WriteFileAtomically(file, IniSetValue(content, section, key, value));
}

}  // namespace

bool IniLookup(std::string_view content, std::string_view section, std::string_view key,
               std::string& value) {
    const std::string_view wantSection = TrimView(section);
    const std::string_view wantKey = TrimView(key);
    LineReader reader(content);
    Line line;
    bool inSection = false;
    while (reader.Next(line)) {
        const std::string_view text = content.substr(line.begin, line.end - line.begin);
        // Cheap rejection first: only a "[" line or, inside the section, a line that could
        // start with the key needs a closer look.
        size_t i = 0;
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i == text.size()) continue;
        if (text[i] == '[') {
            inSection = SameName(ParseLine(text).name, wantSection);
            continue;
        }
        if (!inSection) continue;
        if (!wantKey.empty() && kFold[static_cast<unsigned char>(text[i])] !=
                                    kFold[static_cast<unsigned char>(wantKey[0])]) {
            continue;
        }
        const Parsed p = ParseLine(text);
        if (p.kind == Kind::Key && SameName(p.name, wantKey)) {
            std::string_view v = Unquote(p.value);
            if (v.size() > kMaxValue) v = v.substr(0, kMaxValue);
            value.assign(v);
            return true;
        }
    }
    return false;
}

std::string IniSetValue(std::string_view content, std::string_view section, std::string_view key,
                        std::string_view value) {
    const std::string sectionText = OneLine(section);
    const std::string keyText = OneLine(key);
    const std::string valueText = OneLine(value);
    const std::string_view wantSection = TrimView(sectionText);
    const std::string_view wantKey = TrimView(keyText);

    LineReader reader(content);
    Line line;
    bool inSection = false;
    bool inFirstBlock = false;  // inside the first section of that name
    bool sectionFound = false;
    size_t insertAt = 0;            // after the header or the last key line of that block
    bool insertNeedsBreak = false;  // that line is the last and has no line end
    while (reader.Next(line)) {
        const std::string_view text = content.substr(line.begin, line.end - line.begin);
        const Parsed p = ParseLine(text);
        if (p.kind == Kind::Section) {
            inSection = SameName(p.name, wantSection);
            inFirstBlock = inSection && !sectionFound;
            if (inFirstBlock) {
                sectionFound = true;
                insertAt = line.next;
                insertNeedsBreak = line.next == line.end;
            }
            continue;
        }
        if (!inSection || p.kind != Kind::Key) continue;
        if (SameName(p.name, wantKey)) {
            std::string out;
            out.reserve(content.size() + valueText.size());
            out.append(content.substr(0, line.begin + p.equals + 1));
            out.append(valueText);
            out.append(content.substr(line.end));
            return out;
        }
        if (inFirstBlock) {
            insertAt = line.next;
            insertNeedsBreak = line.next == line.end;
        }
    }

    const std::string keyLine = keyText + "=" + valueText + "\r\n";
    std::string out;
    out.reserve(content.size() + keyLine.size() + sectionText.size() + 6);
    if (sectionFound) {
        out.append(content.substr(0, insertAt));
        if (insertNeedsBreak) out.append("\r\n");
        out.append(keyLine);
        out.append(content.substr(insertAt));
        return out;
    }
    out.append(content);
    const bool onlyMark = content == "\xEF\xBB\xBF";
    if (!content.empty() && !onlyMark && content.back() != '\n' && content.back() != '\r') {
        out.append("\r\n");
    }
    out.append("[").append(sectionText).append("]\r\n").append(keyLine);
    return out;
}

std::string IniReadStr(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view defaultText) {
    std::string value;
    if (!LookupInFile(file, section, key, value)) value.assign(defaultText);
    TrimSpaces(value);
    return value;
}

void IniWriteStr(std::string_view file, std::string_view section, std::string_view key,
                 std::string_view value) {
    if (!DriveIsWritable(file)) return;
    WriteValue(file, section, key, TrimmedCopy(value));
}

int32_t IniReadInt(std::string_view file, std::string_view section, std::string_view key,
                   int32_t defaultValue) {
    std::string text;
    int32_t value = 0;
    if (LookupInFile(file, section, key, text) && ReadIntegerText(text, value)) return value;
    return defaultValue;
}

void IniWriteInt(std::string_view file, std::string_view section, std::string_view key,
                 int32_t value) {
    if (!DriveIsWritable(file)) return;
    WriteValue(file, section, key, std::to_string(value));
}

bool IniReadBool(std::string_view file, std::string_view section, std::string_view key,
                 bool defaultValue) {
    return IniReadInt(file, section, key, defaultValue ? 1 : 0) != 0;
}

void IniWriteBool(std::string_view file, std::string_view section, std::string_view key,
                  bool value) {
    if (!DriveIsWritable(file)) return;
    WriteValue(file, section, key, value ? "1" : "0");
}

}  // namespace kelv
