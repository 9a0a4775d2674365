#pragma once
// Small text operations on Windows-1251 byte strings. The blank is byte 32 only.

#include <bitset>
#include <string>
#include <string_view>

namespace kelv {

using CharSet = std::bitset<256>;

// The set holding exactly the bytes of `chars`.
CharSet MakeCharSet(std::string_view chars);

void TrimSpacesRight(std::string& text);
void TrimSpacesLeft(std::string& text);
void TrimSpaces(std::string& text);
std::string TrimmedCopy(std::string_view text);
// The text without the blanks at its ends, viewed.
inline std::string_view TrimmedView(std::string_view text) {
    size_t start = 0, end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    while (start < end && text[start] == ' ') ++start;
    return text.substr(start, end - start);
}

// Latin a-z and Cyrillic а-я, ё to upper case; every other byte unchanged.
void UpCaseCharRu(char& c);
void UpCaseRu(std::string& text);
std::string UpCasedRu(std::string text);

// "Y", "YES", "Д", "ДА", "TRUE", "1" (any case, blanks around) are true; empty gives the
// default; anything else is false.
bool TextToBool(std::string_view text, bool defaultValue);

void ReplaceChars(bool inSet, const CharSet& set, char newChar, std::string& text);
void StripCharsRight(const CharSet& set, std::string& text);
void StripCharsLeft(const CharSet& set, std::string& text);
void StripChars(const CharSet& set, std::string& text);

// Word `wordNumber` (from 1; 0 is the whole cleaned text) of `text`, words separated by runs of
// delimiters; the word comes back trimmed of blanks.
bool TryExtractWord(const CharSet& delimiters, std::string_view text, unsigned wordNumber,
                    std::string& word);
std::string ExtractWord(const CharSet& delimiters, std::string_view text, unsigned wordNumber);

}  // namespace kelv
