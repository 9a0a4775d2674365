#include "scheduler/Protocol.h"

#include "platform/Clock.h"
#include "support/Cp1251.h"
#include "support/DateTime.h"
#include "support/FileError.h"
#include "support/Files.h"
#include "support/GeneratedNames.h"

namespace kelv {
namespace {

// Lines of a text file; CR LF, LF and a lone CR all end a line, and a final line end does not
// start another line.
std::vector<std::string> SplitLines(const std::string& bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    size_t count = 0;
    for (const char* c = p; c < end; ++c)
        if (*c == '\n' || (*c == '\r' && (c + 1 == end || c[1] != '\n'))) ++count;
    std::vector<std::string> lines;
    lines.reserve(count + 1);
    while (p < end) {
        const char* stop = p;
        while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
        lines.emplace_back(p, stop);
        if (stop == end) break;
        if (*stop == '\r' && stop + 1 < end && stop[1] == '\n') ++stop;
        p = stop + 1;
    }
    return lines;
}

}  // namespace

Protocol::Protocol(std::string programDir) : programDir_(std::move(programDir)) {}

int Protocol::AddObserver(Observer observer) {
    observers_.push_back(std::move(observer));
    return static_cast<int>(observers_.size()) - 1;
}

void Protocol::Append(const std::string& line) {
    lines_.push_back(line);
    for (const auto& o : observers_)
        if (o.appended) o.appended(line);
}

void Protocol::Clear() {
    lines_.clear();
    NotifyReset();
}

void Protocol::NotifyReset() {
    for (const auto& o : observers_)
        if (o.reset) o.reset(lines_);
}

std::string Protocol::FilePathForDate(const std::string& shortDate) const {
    return programDir_ + ProgramLogFileName(shortDate);
}

std::string Protocol::FileContent() const {
    size_t size = 0;
    for (const auto& line : lines_) size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const auto& line : lines_) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

void Protocol::Save() {
    SaveForDate(ShortDateText(Now()));
}

void Protocol::SaveForDate(const std::string& shortDate) {
    if (!DriveIsWritable(programDir_)) return;
    try {
        WriteFileAtomically(FilePathForDate(shortDate), FileContent());
        lastSaveFailed_ = false;
        lastSaveError_.clear();
    } catch (const FileWriteError& error) {
        // The lines stay in memory and the next save tries again; the observers say so.
        lastSaveFailed_ = true;
        lastSaveError_ = error.what();
    }
    for (const auto& o : observers_)
        if (o.saved) o.saved(lastSaveError_);
}

void Protocol::Open() {
    Clear();
    const Moment now = Now();
    std::string path = FilePathForDate(ShortDateText(now));
    bool loaded = false;
    {
        // The file's bytes go before the save below builds them again.
        std::string bytes;
        if (FileExists(path) && ReadWholeFile(path, bytes)) {
            lines_ = SplitLines(bytes);
            loaded = true;
        }
    }
    if (loaded) NotifyReset();
    Append("");
    Append(std::string(63, '*'));
    Append(Ru("ЗАПУСК ПРОГРАММЫ  Kelvadrun  : ") + DateTimeStamp(now));
    Save();
}

}  // namespace kelv
