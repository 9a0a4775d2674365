#include "support/Ini.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/DateTime.h"
#include "support/FileError.h"
#include "support/Files.h"
#include "support/NativeFiles.h"
#include "support/Text.h"

// The format as read and written here:
// - Lines end at CR LF, LF or a lone CR. A UTF-8 byte order mark before the first line is
//   passed over. Any byte, NUL included, is an ordinary character.
// - A line whose first character after blanks and tabs is "[" and that holds a "]" starts a
//   section; its name runs to the first "]", blanks and tabs around it ignored. A line that
//   starts with "[" but has no "]" is an ordinary line of the section it stands in. A line
//   holding "=" is a key line: the key before the first "=", the value after it, blanks and
//   tabs around both ignored. Every other line is kept but means nothing.
// - Names compare without regard to the case of Latin and Russian letters. Only the first
//   block of a section name counts, for reading and writing alike: a later block of the same
//   name is kept but never read or written. The first key line of that name in that block
//   holds the value; later copies are ignored.
// - On reading, one pair of matching double or single quotes around the whole value is
//   removed, and at most 2047 characters are returned.
// - A write replaces the value of the key line that a read finds, keeping the line up to its
//   "=" and its line end as they were; a new key goes after the last key line of the first
//   block of that section, a new section at the end of the file. Lines written anew end in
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
    // Names are short: compared in place, a byte spelt alike passing without the table.
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] &&
            kFold[static_cast<unsigned char>(a[i])] != kFold[static_cast<unsigned char>(b[i])]) {
            return false;
        }
    }
    return true;
}

// The first CR or LF at or after p, or end; sixteen bytes at a time where SSE2 is there,
// eight elsewhere.
const char* FindBreak(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr16 = _mm_set1_epi8('\r');
    const __m128i lf16 = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, cr16), _mm_cmpeq_epi8(bytes, lf16)));
        if (hits != 0) return p + __builtin_ctz(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    while (end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        const uint64_t cr = w ^ (kOnes * '\r');
        const uint64_t lf = w ^ (kOnes * '\n');
        // The lowest flagged byte is exactly the first zero byte of cr or lf.
        const uint64_t hits = ((cr - kOnes) & ~cr & kHighs) | ((lf - kOnes) & ~lf & kHighs);
        if (hits != 0) return p + (__builtin_ctzll(hits) >> 3);
        p += 8;
    }
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return p;
}

// FindBreak that also tells where the first "=" before the break is: *equals, or nullptr
// when there is none. One pass over the bytes of a key line instead of two.
const char* FindBreakAndEquals(const char* p, const char* end, const char*& equals) {
    equals = nullptr;
#if defined(__SSE2__)
    const __m128i cr16 = _mm_set1_epi8('\r');
    const __m128i lf16 = _mm_set1_epi8('\n');
    const __m128i eq16 = _mm_set1_epi8('=');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned breaks = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, cr16), _mm_cmpeq_epi8(bytes, lf16))));
        if (!equals) {
            const unsigned eqs =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, eq16)));
            // Only an "=" before the break counts.
            const unsigned before = breaks ? eqs & ((breaks & (0u - breaks)) - 1) : eqs;
            if (before != 0) equals = p + __builtin_ctz(before);
        }
        if (breaks != 0) return p + __builtin_ctz(breaks);
        p += 16;
    }
    for (; p < end && *p != '\r' && *p != '\n'; ++p) {
        if (!equals && *p == '=') equals = p;
    }
    return p;
#else
    const char* const lineEnd = FindBreak(p, end);
    equals = static_cast<const char*>(std::memchr(p, '=', static_cast<size_t>(lineEnd - p)));
    return lineEnd;
#endif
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
        const size_t close = text.find(']', i + 1);
        if (close != std::string_view::npos) {
            p.kind = Kind::Section;
            p.name = TrimView(text.substr(i + 1, close - i - 1));
            return p;
        }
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

IniFileState StateOf(native::ReadStatus status) {
    switch (status) {
        case native::ReadStatus::Ok:
            return IniFileState::Read;
        case native::ReadStatus::Missing:
            return IniFileState::Missing;
        case native::ReadStatus::TooLarge:
            return IniFileState::TooLarge;
        case native::ReadStatus::NotAFile:
        case native::ReadStatus::Unreadable:
            break;
    }
    return IniFileState::Unreadable;
}

// The bytes of a file, read into a buffer kept for the next read of this thread, so that a
// small file costs one open, one read and one close. use(content) is called on the bytes
// when the file could be read.
template <typename Use>
IniFileState WithContent(std::string_view file, Use&& use) {
    thread_local std::string buffer;
    size_t length = 0;
    const native::ReadStatus status = native::ReadFileBytes(file, kIniFileLimit, buffer, length);
    if (status == native::ReadStatus::Ok) use(std::string_view(buffer.data(), length));
    if (buffer.capacity() > 4 * native::kSmallRead) std::string().swap(buffer);  // no megabytes
    return StateOf(status);
}

// The hot path of every read: one read, one pass over the bytes.
bool LookupInFile(std::string_view file, std::string_view section, std::string_view key,
                  std::string& value) {
    bool found = false;
    WithContent(file,
                [&](std::string_view content) { found = IniLookup(content, section, key, value); });
    return found;
}

bool IsKeyName(std::string_view key) {
    // A key line's name never holds "=" or a line break.
    for (char c : key) {
        if (c == '=' || c == '\r' || c == '\n') return false;
    }
    return true;
}

// The names looked for at once that stay on the stack.
constexpr size_t kWantsOnStack = 16;

// Length, first and last letter of a name, folded: names that differ in it (Time1 ... Time7)
// are told apart by one comparison before they are compared whole.
uint64_t Signature(std::string_view name) {
    if (name.empty()) return 0;
    return (uint64_t{name.size()} << 16) |
           (uint64_t{kFold[static_cast<unsigned char>(name.front())]} << 8) |
           kFold[static_cast<unsigned char>(name.back())];
}

// Storage for `count` items, on the stack when they are few.
template <typename T>
class SmallArray {
  public:
    explicit SmallArray(size_t count) {
        if (count > kWantsOnStack) {
            heap_.reset(new T[count]);
            items_ = heap_.get();
        }
    }
    T& operator[](size_t i) { return items_[i]; }

  private:
    T onStack_[kWantsOnStack];
    std::unique_ptr<T[]> heap_;
    T* items_ = onStack_;
};

// The next "[" at or after p that starts a line (only blanks and tabs before it on its
// line), or end: every section line starts so, so the lines between mean nothing to a reader
// that waits for the next section. first is where the first line starts.
const char* NextSectionStart(const char* p, const char* first, const char* end) {
    while (p < end) {
        const void* found = std::memchr(p, '[', static_cast<size_t>(end - p));
        if (!found) return end;
        const char* const open = static_cast<const char*>(found);
        const char* q = open;
        while (q > first && IsSpace(q[-1])) --q;
        if (q == first || q[-1] == '\r' || q[-1] == '\n') return open;
        p = open + 1;
    }
    return end;
}

using Want = IniReadSet::Want;
using Group = IniReadSet::Group;

// Groups the names nameAt(0 ... count - 1) by section, so that a section line is compared once
// per section and a key line only with the keys of the block it stands in: wants[0, count) in
// the order of their groups, groups[0, returned count). groupOf has room for count items.
template <typename NameAt>
size_t GroupNames(size_t count, NameAt&& nameAt, Want* wants, Group* groups, size_t* groupOf) {
    size_t groupCount = 0;
    for (size_t i = 0; i < count; ++i) {
        const IniName name = nameAt(i);
        const std::string_view section = TrimView(name.section);
        const uint64_t signature = Signature(section);
        size_t g = 0;
        while (g < groupCount &&
               !(groups[g].signature == signature && SameName(groups[g].section, section)))
            ++g;
        if (g == groupCount) {
            groups[g] = Group{section, signature, 0, 0, 0};
            ++groupCount;
        }
        groupOf[i] = g;
        ++groups[g].end;  // a count for now
    }
    for (size_t g = 0, at = 0; g < groupCount; ++g) {
        groups[g].begin = at;
        at += groups[g].end;
        groups[g].end = groups[g].begin;
    }
    for (size_t i = 0; i < count; ++i) {
        Group& group = groups[groupOf[i]];
        const std::string_view key = TrimView(nameAt(i).key);
        const bool valid = IsKeyName(key);
        wants[group.end++] = Want{key, Signature(key), i, valid};
        if (valid) ++group.valid;
    }
    return groupCount;
}

// Names grouped by GroupNames.
struct Plan {
    const Want* wants;
    size_t count;
    const Group* groups;
    size_t groupCount;
};

// Reports every name found: found(i, value) once for each name i of the plan that IniLookup
// finds, with the value IniLookup gives, viewed within content. One pass over the lines as
// IniLookup sees them; a key line's name is the trimmed text before its first "=", which is
// what IniLookup's comparison in place amounts to.
template <typename Found>
void LookupAll(std::string_view content, const Plan& plan, Found&& found) {
    SmallArray<bool> wantOpen(plan.count);          // still looked for
    SmallArray<size_t> groupOpen(plan.groupCount);  // none once the group's first block is over
    size_t open = 0;
    for (size_t w = 0; w < plan.count; ++w) wantOpen[w] = plan.wants[w].valid;
    for (size_t g = 0; g < plan.groupCount; ++g) {
        groupOpen[g] = plan.groups[g].valid;
        open += groupOpen[g];
    }

    const char* p = content.data();
    const char* const end = p + content.size();
    if (content.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    const char* const first = p;
    auto nextLine = [&](const char* lineEnd) {
        p = lineEnd;
        if (p < end && *p++ == '\r' && p < end && *p == '\n') ++p;
    };
    constexpr size_t kNoGroup = ~size_t{0};
    size_t current = kNoGroup;  // the group whose first block the line stands in
    while (p < end && open > 0) {
        while (p < end && IsSpace(*p)) ++p;
        const char* equals = nullptr;
        const char* const lineEnd = FindBreakAndEquals(p, end, equals);
        if (p < lineEnd && *p == '[') {
            const void* close = std::memchr(p + 1, ']', static_cast<size_t>(lineEnd - p - 1));
            if (close) {
                const std::string_view name = TrimView(std::string_view(
                    p + 1, static_cast<size_t>(static_cast<const char*>(close) - (p + 1))));
                if (current != kNoGroup) {
                    // The first block of its section is over: a later one is not read.
                    open -= groupOpen[current];
                    groupOpen[current] = 0;
                }
                current = kNoGroup;
                const uint64_t signature = Signature(name);
                for (size_t g = 0; g < plan.groupCount; ++g) {
                    const Group& group = plan.groups[g];
                    if (group.signature != signature || !SameName(group.section, name)) continue;
                    current = g;
                    break;
                }
                nextLine(lineEnd);
                continue;
            }
            // No "]": an ordinary line.
        }
        if (current == kNoGroup || groupOpen[current] == 0) {
            // Nothing to look for before the next section line.
            p = NextSectionStart(lineEnd, first, end);
            continue;
        }
        // The name runs to the first "=" of the line; a line without one means nothing.
        if (!equals) {
            nextLine(lineEnd);
            continue;
        }
        const char* const valueStart = equals + 1;
        const std::string_view key =
            TrimView(std::string_view(p, static_cast<size_t>(valueStart - 1 - p)));
        const uint64_t signature = Signature(key);
        const Group& group = plan.groups[current];
        for (size_t w = group.begin; w < group.end; ++w) {
            const Want& want = plan.wants[w];
            if (!wantOpen[w] || want.signature != signature || !SameName(key, want.key)) continue;
            std::string_view v = Unquote(
                TrimView(std::string_view(valueStart, static_cast<size_t>(lineEnd - valueStart))));
            if (v.size() > kMaxValue) v = v.substr(0, kMaxValue);
            found(want.slot, v);
            wantOpen[w] = false;
            --groupOpen[current];
            --open;
        }
        nextLine(lineEnd);
    }
}

// LookupAll for names grouped on the spot.
template <typename NameAt, typename Found>
void LookupAll(std::string_view content, size_t count, NameAt&& nameAt, Found&& found) {
    SmallArray<Want> wants(count);
    SmallArray<Group> groups(count);
    SmallArray<size_t> groupOf(count);
    const size_t groupCount = GroupNames(count, nameAt, &wants[0], &groups[0], &groupOf[0]);
    LookupAll(content, Plan{&wants[0], count, &groups[0], groupCount}, found);
}

// A value as IniReadStr gives it, viewed: trimmed of blanks unless the read wants it untrimmed.
std::string_view ReadValueView(std::string_view value, const IniRead& read) {
    return read.untrimmed ? value : TrimmedView(value);
}

}  // namespace

IniReadSet::IniReadSet(std::span<const IniRead> reads)
    : reads_(reads.begin(), reads.end()), wants_(reads.size()), groups_(reads.size()) {
    std::vector<size_t> groupOf(reads.size());
    const size_t groupCount = GroupNames(
        reads_.size(),
        [&](size_t i) {
            return IniName{reads_[i].section, reads_[i].key};
        },
        wants_.data(), groups_.data(), groupOf.data());
    groups_.resize(groupCount);
}

IniFileState IniReadSet::ReadWith(std::string_view file, Callback callback, void* target) const {
    const size_t count = reads_.size();
    SmallArray<std::string_view> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = reads_[i].defaultText;
    const IniFileState state = WithContent(file, [&](std::string_view content) {
        LookupAll(content, Plan{wants_.data(), count, groups_.data(), groups_.size()},
                  [&](size_t i, std::string_view value) { values[i] = value; });
        for (size_t i = 0; i < count; ++i) values[i] = ReadValueView(values[i], reads_[i]);
        callback(target, std::span<const std::string_view>(&values[0], count), IniFileState::Read);
    });
    if (state != IniFileState::Read) {
        // The file could not be read (use was not called): every value its default.
        for (size_t i = 0; i < count; ++i) values[i] = ReadValueView(values[i], reads_[i]);
        callback(target, std::span<const std::string_view>(&values[0], count), state);
    }
    return state;
}

namespace {

void WriteValue(std::string_view file, std::string_view section, std::string_view key,
                std::string_view value) {
    const std::string path(file);
    std::string content;
    const native::ReadStatus read = native::ReadWholeFile(file, kIniFileLimit, content);
    // Writing would lose what cannot be read.
    if (read != native::ReadStatus::Ok && read != native::ReadStatus::Missing) {
        throw FileWriteError(path);
    }
    std::string updated = IniSetValue(content, section, key, value);
    if (read == native::ReadStatus::Ok && updated == content) {
        // The file holds that value already: nothing to replace, but a file that could not be
        // written is still refused.
        if (!native::FileIsWritable(file)) throw FileWriteError(path);
        return;
    }
    WriteFileAtomically(file, updated);
}

}  // namespace

bool IniLookup(std::string_view content, std::string_view section, std::string_view key,
               std::string& value) {
    const std::string_view wantSection = TrimView(section);
    const std::string_view wantKey = TrimView(key);
    // A key line's name never holds "=" or a line break.
    if (wantKey.find_first_of("=\r\n") != std::string_view::npos) return false;

    // One pass over the bytes, the same lines as LineReader and ParseLine see them: a section
    // header is parsed whole, a key is compared in place, every other line is skipped.
    const char* p = content.data();
    const char* const end = p + content.size();
    if (content.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    auto skipLine = [&] {
        p = FindBreak(p, end);
        if (p < end && *p++ == '\r' && p < end && *p == '\n') ++p;
    };
    bool inSection = false;
    while (p < end) {
        while (p < end && IsSpace(*p)) ++p;
        if (p == end) break;
        if (isBreak(*p)) {
            skipLine();
            continue;
        }
        if (*p == '[') {
            const char* lineStart = p;
            const char* nameStart = ++p;
            while (p < end && *p != ']' && !isBreak(*p)) ++p;
            if (p < end && *p == ']') {
                // The first block of the section is over: a later one is not read.
                if (inSection) return false;
                inSection =
                    SameName(TrimView(std::string_view(nameStart, p - nameStart)), wantSection);
                skipLine();
                continue;
            }
            p = lineStart;  // no "]": an ordinary line
        }
        if (!inSection) {
            skipLine();
            continue;
        }
        size_t k = 0;
        while (k < wantKey.size() && p < end &&
               kFold[static_cast<unsigned char>(*p)] ==
                   kFold[static_cast<unsigned char>(wantKey[k])]) {
            ++p;
            ++k;
        }
        if (k < wantKey.size()) {
            skipLine();
            continue;
        }
        while (p < end && IsSpace(*p)) ++p;
        if (p == end || *p != '=') {
            skipLine();
            continue;
        }
        const char* valueStart = ++p;
        p = FindBreak(p, end);
        std::string_view v = Unquote(TrimView(std::string_view(valueStart, p - valueStart)));
        if (v.size() > kMaxValue) v = v.substr(0, kMaxValue);
        value.assign(v);
        return true;
    }
    return false;
}

void IniLookupAll(std::string_view content, std::span<const IniName> names,
                  std::span<std::optional<std::string_view>> values) {
    const size_t count = std::min(names.size(), values.size());
    for (size_t i = 0; i < count; ++i) values[i].reset();
    LookupAll(
        content, count, [&](size_t i) { return names[i]; },
        [&](size_t i, std::string_view value) { values[i] = value; });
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
    bool inSection = false;  // inside the first block of that section
    bool sectionFound = false;
    size_t insertAt = 0;            // after the header or the last key line of that block
    bool insertNeedsBreak = false;  // that line is the last and has no line end
    while (reader.Next(line)) {
        const std::string_view text = content.substr(line.begin, line.end - line.begin);
        const Parsed p = ParseLine(text);
        if (p.kind == Kind::Section) {
            inSection = !sectionFound && SameName(p.name, wantSection);
            if (inSection) {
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
        insertAt = line.next;
        insertNeedsBreak = line.next == line.end;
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

bool IniReadStrs(std::string_view file, std::span<const IniRead> reads,
                 std::span<std::string> values, IniFileState* state) {
    const size_t count = std::min(reads.size(), values.size());
    for (size_t i = 0; i < count; ++i) values[i].assign(reads[i].defaultText);
    const IniFileState read = WithContent(file, [&](std::string_view content) {
        // Each value is copied out as it is found: the buffer is read into again later.
        LookupAll(
            content, count,
            [&](size_t i) {
                return IniName{reads[i].section, reads[i].key};
            },
            [&](size_t i, std::string_view value) { values[i].assign(value); });
    });
    for (size_t i = 0; i < count; ++i) {
        if (!reads[i].untrimmed) TrimSpaces(values[i]);
    }
    if (state) *state = read;
    return read == IniFileState::Read;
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
