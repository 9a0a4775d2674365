#include "support/GeneratedNames.h"

#include "support/Files.h"
#include "support/Text.h"

namespace kelv {
namespace {

// Stem with every "." made "_", cleaned to a file name, then the ending.
std::string DatedName(std::string stem, std::string_view ending) {
    static const CharSet kDot = MakeCharSet(".");
    ReplaceChars(true, kDot, '_', stem);
    return SafeFileName(stem) + std::string(ending);
}

std::string WithPrefix(std::string_view prefix, std::string_view word, std::string_view date) {
    return TrimmedCopy(prefix) + std::string(word) + std::string(date);
}

}  // namespace

std::string ProgramLogFileName(std::string_view dateText) {
    // Appended rather than written as "x" + string: GCC 12 at -O3 warns falsely (-Wrestrict)
    // about that form.
    std::string stem = "~";
    stem += dateText;
    return DatedName(stem, "_log.txt");
}

std::string ConfigLogFileName(std::string_view prefix, std::string_view dateText) {
    return DatedName(WithPrefix(prefix, "_1C_LOG_", dateText), ".log");
}

std::string UnloadArchiveFileName(std::string_view prefix, std::string_view dateText) {
    return DatedName(WithPrefix(prefix, "_1C_vygruzka_", dateText), ".zip");
}

std::string CopyArchiveFileName(std::string_view prefix, std::string_view dateText) {
    return DatedName(WithPrefix(prefix, "_1C_copy_", dateText), ".zip");
}

}  // namespace kelv
