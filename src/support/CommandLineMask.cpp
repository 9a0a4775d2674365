#include "support/CommandLineMask.h"

// A "/P" or "/p" outside double quotes starts a password switch: its value runs from the
// character after the letter to the next blank that is not between double quotes, or to the
// end, and is shown as "****". A switch with no value stays as it is. A "/P" between double
// quotes belongs to a quoted path ("/home/x/PRM/a.prm") and stays too.
//
//   "/D /N /P"                  -> "/D /N /P"
//   "/Nuser /Psecret /D"        -> "/Nuser /P**** /D"
//   "/P\"my pass\" x"           -> "/P**** x"
//   "\"/home/x/PRM/a.prm\""     -> unchanged
//   "/Pa /pb"                   -> "/P**** /p****"
//   "x /home/PRM/a"             -> "x /home/P****" (a path outside quotes may be over-masked)

namespace kelv {

std::string MaskPasswordSwitches(std::string_view commandLine) {
    std::string out;
    out.reserve(commandLine.size());
    const size_t n = commandLine.size();
    bool inQuotes = false;
    size_t i = 0;
    while (i < n) {
        const char c = commandLine[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            out += c;
            ++i;
            continue;
        }
        if (!inQuotes && c == '/' && i + 1 < n &&
            (commandLine[i + 1] == 'P' || commandLine[i + 1] == 'p')) {
            out += c;
            out += commandLine[i + 1];
            size_t end = i + 2;
            bool valueQuotes = false;
            while (end < n && (valueQuotes || commandLine[end] != ' ')) {
                if (commandLine[end] == '"') valueQuotes = !valueQuotes;
                ++end;
            }
            if (end > i + 2) out += "****";
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace kelv
