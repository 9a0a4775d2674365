/*
 * Compares the device and inode numbers in JOURNAL_STREAM with those of standard output, and
 * builds the protocol lines. StandardOutputLine does not test the stream itself but takes the
 * answer as `journal`.
 */
#include "app/JournalOutput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kelv {
namespace {

bool ReadNumber(std::string_view text, unsigned long long& number) {
    // Twenty digits is the length of the largest 64-bit number, 18446744073709551615.
    if (text.empty() || text.size() > 20) return false;
    number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<unsigned long long>(c - '0');
    }
    return true;
}

}  // namespace

bool NamesStandardOutput(std::string_view journalStream) {
    const size_t colon = journalStream.find(':');
    if (colon == std::string_view::npos) return false;
    unsigned long long device = 0, inode = 0;
    if (!ReadNumber(journalStream.substr(0, colon), device) ||
        !ReadNumber(journalStream.substr(colon + 1), inode))
        return false;
    // Child processes inherit the variable even when their output is redirected to a file or a
    // pipe, so its presence proves nothing until both numbers match.
    struct stat info {};
    if (fstat(STDOUT_FILENO, &info) != 0) return false;
    return static_cast<unsigned long long>(info.st_dev) == device &&
           static_cast<unsigned long long>(info.st_ino) == inode;
}

bool StandardOutputIsJournal() {
    const char* value = std::getenv("JOURNAL_STREAM");
    return value && NamesStandardOutput(value);
}

std::string StandardOutputLine(std::string_view utf8Line, bool journal) {
    std::string line;
    if (journal) line = utf8Line.starts_with("Error !") ? "<3>" : "<6>";
    line += utf8Line;
    line += '\n';
    return line;
}

}  // namespace kelv
