#pragma once
// Protocol lines on standard output in headless mode. Under systemd, whose journal reads a
// "<N>" prefix as the line's priority, error lines get "<3>" and the others "<6>", so that
// `journalctl -p err` shows the failures; anywhere else the lines stay as they are.

#include <string>
#include <string_view>

namespace kelv {

// True when `journalStream` (the value of JOURNAL_STREAM, "<device>:<inode>") names the file
// of standard output: only then is standard output the journal.
bool NamesStandardOutput(std::string_view journalStream);

// True when standard output is the journal's stream (see NamesStandardOutput).
bool StandardOutputIsJournal();

// One protocol line (UTF-8) as it goes to standard output, with its line end; with `journal`
// "<3>" before a line that begins "Error !", "<6>" before any other.
std::string StandardOutputLine(std::string_view utf8Line, bool journal);

}  // namespace kelv
