/*
 * Trims, upper-cases, strips and splits byte strings, one byte at a time. Upper-casing looks each
 * byte up in a table built at compile time, and set tests index a 256-bit CharSet by the byte's
 * unsigned value. TryExtractWord first cleans a copy of its text with the trimming and stripping
 * functions, then scans it for the wanted word.
 */
#include "support/Text.h"

#include <array>

namespace kelv {
namespace {

constexpr char kBlank = ' ';

// Starts as the identity, so a byte with no rule maps to itself. In Windows-1251 the letters а-я
// are 224-255 and lie 32 above their capitals: 228 (д) becomes 196 (Д). The letter ё lies outside
// that run and needs its own entry.
constexpr std::array<unsigned char, 256> MakeUpperTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 32);
    for (int c = 224; c <= 255; ++c) table[c] = static_cast<unsigned char>(c - 32);
    table[184] = 168;  // ё -> Ё
    return table;
}

constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

// A char may be signed, so byte 196 can arrive as -60; the cast turns it back into an index from 0
// to 255.
bool InSet(const CharSet& set, char c) {
    return set.test(static_cast<unsigned char>(c));
}

}  // namespace

CharSet MakeCharSet(std::string_view chars) {
    CharSet set;
    for (char c : chars) set.set(static_cast<unsigned char>(c));
    return set;
}

void TrimSpacesRight(std::string& text) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == kBlank) --end;
    text.resize(end);
}

void TrimSpacesLeft(std::string& text) {
    size_t start = 0;
    while (start < text.size() && text[start] == kBlank) ++start;
    text.erase(0, start);
}

void TrimSpaces(std::string& text) {
    TrimSpacesRight(text);
    TrimSpacesLeft(text);
}

std::string TrimmedCopy(std::string_view text) {
    return std::string(TrimmedView(text));
}

void UpCaseCharRu(char& c) {
    c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
}

void UpCaseRu(std::string& text) {
    for (char& c : text) UpCaseCharRu(c);
}

std::string UpCasedRu(std::string text) {
    UpCaseRu(text);
    return text;
}

// The default answers for empty or all-blank text alone; an unknown word such as "on" is false
// even when the default is true.
bool TextToBool(std::string_view text, bool defaultValue) {
    std::string copy = TrimmedCopy(text);
    if (copy.empty()) return defaultValue;
    UpCaseRu(copy);
    // "Д" and "ДА" are the Windows-1251 bytes 196 and 196, 192.
    static const char* const kTrue[] = {"Y", "YES", "\xC4", "\xC4\xC0", "TRUE", "1"};
    for (const char* t : kTrue) {
        if (copy == t) return true;
    }
    return false;
}

// With inSet true the bytes in the set are replaced, with false those outside it: for the set
// "ab", newChar '_' and the text "abc" the results are "__c" and "ab_".
void ReplaceChars(bool inSet, const CharSet& set, char newChar, std::string& text) {
    for (char& c : text) {
        if (InSet(set, c) == inSet) c = newChar;
    }
}

void StripCharsRight(const CharSet& set, std::string& text) {
    size_t end = text.size();
    while (end > 0 && InSet(set, text[end - 1])) --end;
    text.resize(end);
}

void StripCharsLeft(const CharSet& set, std::string& text) {
    size_t start = 0;
    while (start < text.size() && InSet(set, text[start])) ++start;
    text.erase(0, start);
}

void StripChars(const CharSet& set, std::string& text) {
    StripCharsRight(set, text);
    StripCharsLeft(set, text);
}

// With ";" as the delimiter, "; a; b ;c" is cleaned to "a; b ;c"; word 2 is then cut out as " b "
// and returned as "b".
bool TryExtractWord(const CharSet& delimiters, std::string_view text, unsigned wordNumber,
                    std::string& word) {
    word.clear();
    std::string copy = TrimmedCopy(text);
    if (copy.empty()) return false;
    StripChars(delimiters, copy);
    TrimSpaces(copy);
    // Number 0 succeeds even when the text held nothing but delimiters and the result is empty;
    // blank text has already returned false.
    if (wordNumber == 0) {
        word = std::move(copy);
        return true;
    }
    if (copy.empty()) return false;

    unsigned number = 0;
    size_t i = 0;
    const size_t n = copy.size();
    while (i < n) {
        while (i < n && InSet(delimiters, copy[i])) ++i;
        if (i == n) break;
        size_t start = i;
        while (i < n && !InSet(delimiters, copy[i])) ++i;
        if (++number == wordNumber) {
            word = copy.substr(start, i - start);
            TrimSpaces(word);
            return true;
        }
    }
    return false;
}

// An empty result can mean that there is no such word or that the word was all blanks;
// TryExtractWord tells the two apart.
std::string ExtractWord(const CharSet& delimiters, std::string_view text, unsigned wordNumber) {
    std::string word;
    TryExtractWord(delimiters, text, wordNumber, word);
    return word;
}

}  // namespace kelv
