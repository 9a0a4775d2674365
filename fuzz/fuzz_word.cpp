// The word extractor: the first byte is the word number, the next up to four bytes the
// delimiters (a zero byte ends them), the rest the text.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const unsigned number = data[0];
    size_t i = 1;
    std::string delimiters;
    while (i < size && i < 5 && data[i] != 0) delimiters += static_cast<char>(data[i++]);
    if (i < size) ++i;
    const std::string text(reinterpret_cast<const char*>(data) + i, size - i);

    std::string word = "junk";
    const bool found = kelv::TryExtractWord(kelv::MakeCharSet(delimiters), text, number, word);
    if (!found && !word.empty()) std::abort();
    if (!word.empty() && (word.front() == ' ' || word.back() == ' ')) std::abort();
    if (word.size() > text.size()) std::abort();
    if (kelv::ExtractWord(kelv::MakeCharSet(delimiters), text, number) != word) std::abort();
    return 0;
}
