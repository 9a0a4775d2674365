#include "scheduler/Protocol.h"

#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "platform/Clock.h"
#include "support/Cp1251.h"
#include "support/DateTime.h"
#include "support/FileError.h"
#include "support/Files.h"
#include "support/GeneratedNames.h"
#include "support/NativeFiles.h"

namespace kelv {
namespace {

// Lines a loaded day leaves room for before its index grows.
constexpr size_t kRoomForTheDay = 1024;

// Calls line(begin, end) for each line of a text file; CR LF, LF and a lone CR all end a line,
// and a final line end does not start another line. Every byte is looked at a bounded number
// of times, whatever the line ends.
template <typename F>
void ForEachLine(std::string_view bytes, F&& line) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    const char* lf = nullptr;  // the first LF at or after p, or end
    while (p < end) {
        if (lf == nullptr || lf < p) {
            lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (lf == nullptr) lf = end;
        }
        const char* cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(lf - p)));
        if (cr == nullptr) {
            line(p, lf);
            p = lf + 1;
        } else {
            line(p, cr);
            // A CR right before the LF ends the line with it.
            p = cr + 1 == lf && lf != end ? lf + 1 : cr + 1;
        }
    }
}

}  // namespace

void ProtocolLines::Append(std::string_view line) {
    starts_.push_back(bytes_.size());
    bytes_.append(line).append("\r\n");
}

void ProtocolLines::Clear() {
    std::string().swap(bytes_);
    std::vector<std::size_t>().swap(starts_);
}

void ProtocolLines::Load(std::string&& bytes) {
    Clear();
    const char* const data = bytes.data();
    const char* const end = data + bytes.size();
    // A file the program wrote ends each line in CR LF and holds no other CR: its bytes are
    // kept as they are. Room is kept for lines of some 40 bytes and for the day's later lines;
    // what they leave unused is never touched.
    starts_.reserve(bytes.size() / 32 + kRoomForTheDay);
    const char* p = data;
    while (p < end) {
        const char* lf =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (lf == nullptr || lf == p) break;
        const char* cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(lf - p)));
        if (cr != lf - 1) break;
        starts_.push_back(static_cast<size_t>(p - data));
        p = lf + 1;
    }
    if (p == end) {
        bytes_ = std::move(bytes);
        return;
    }
    // Other line ends become CR LF, as the next save writes them.
    starts_.clear();
    bytes_.reserve(bytes.size() + 2 * starts_.capacity());
    ForEachLine(bytes, [&](const char* begin, const char* stop) {
        Append(std::string_view(begin, static_cast<size_t>(stop - begin)));
    });
}

// Today's file as read on the thread of ReadAhead; the thread alone writes it until joined.
struct Protocol::EarlyRead {
    std::string path;
    native::FileStamp stamp;  // taken before the read
    ProtocolLines lines;
    bool loaded = false;
    std::thread thread;
};

Protocol::Protocol(std::string programDir) : programDir_(std::move(programDir)) {}

Protocol::~Protocol() {
    FinishReadAhead();
}

void Protocol::FinishReadAhead() {
    if (early_ && early_->thread.joinable()) early_->thread.join();
}

void Protocol::ReadAhead() {
    if (early_) return;
    auto early = std::make_unique<EarlyRead>();
    early->path = FilePathForDate(ShortDateText(Now()));
    EarlyRead& read = *early;
    try {
        early->thread = std::thread([&read] {
            try {
                read.stamp = native::StampOf(read.path);
                std::string bytes;
                if (read.stamp.size >= 0 && ReadWholeFile(read.path, bytes)) {
                    read.lines.Load(std::move(bytes));
                    read.loaded = true;
                }
            } catch (const std::bad_alloc&) {
                // Open reads the file itself.
                read.loaded = false;
            }
        });
    } catch (const std::system_error&) {
        return;  // no thread to be had: Open reads the file itself
    }
    early_ = std::move(early);
}

bool Protocol::TakeEarlyRead(const std::string& path) {
    FinishReadAhead();
    if (!early_) return false;
    const std::unique_ptr<EarlyRead> early = std::move(early_);
    if (!early->loaded || early->path != path || native::StampOf(path) != early->stamp)
        return false;
    lines_ = std::move(early->lines);
    return true;
}

int Protocol::AddObserver(Observer observer) {
    observers_.push_back(std::move(observer));
    return static_cast<int>(observers_.size()) - 1;
}

void Protocol::Append(const std::string& line) {
    lines_.Append(line);
    for (const auto& o : observers_)
        if (o.appended) o.appended(line);
}

void Protocol::Clear() {
    lines_.Clear();
    NotifyReset();
}

void Protocol::NotifyReset() {
    for (const auto& o : observers_)
        if (o.reset) o.reset(lines_);
}

std::string Protocol::FilePathForDate(const std::string& shortDate) const {
    return programDir_ + ProgramLogFileName(shortDate);
}

void Protocol::Save() {
    SaveForDate(ShortDateText(Now()));
}

void Protocol::SaveForDate(const std::string& shortDate) {
    // A drive that refuses new files is passed over in silence. Where the probe would be made
    // in the program's folder itself, the save's own temporary file there is that probe: the
    // drive is probed only when the save fails, to tell a refusing drive from a failed write.
    const bool probedBySave = ProbedInItself(programDir_);
    if (!probedBySave && !DriveIsWritable(programDir_)) return;
    try {
        WriteFileAtomically(FilePathForDate(shortDate), lines_.Bytes());
        lastSaveFailed_ = false;
        lastSaveError_.clear();
    } catch (const FileWriteError& error) {
        if (probedBySave && !DriveIsWritable(programDir_)) return;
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
    if (TakeEarlyRead(path)) {
        NotifyReset();
    } else if (std::string bytes; FileExists(path) && ReadWholeFile(path, bytes)) {
        // The file's bytes become the lines' own.
        lines_.Load(std::move(bytes));
        NotifyReset();
    }
    Append("");
    Append(std::string(63, '*'));
    Append(Ru("ЗАПУСК ПРОГРАММЫ  Kelvadrun  : ") + DateTimeStamp(now));
    Save();
}

}  // namespace kelv
