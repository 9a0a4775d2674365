#include "scheduler/TaskListReadAhead.h"

#include <atomic>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "support/NativeFiles.h"
#include "tasks/TaskProfile.h"

namespace kelv {
namespace {

// One profile as read ahead: its stamp taken before the read, and what the read gave.
struct EarlyProfile {
    native::FileStamp stamp;
    // Written long enough before the read for its stamp to tell a later write.
    bool settled = false;
    // A file of the watched folder with no other name: every change to it is reported.
    bool watched = false;
    std::optional<TaskLine> line;
    bool tooLarge = false;
};

// Seconds within which a file system's clock may give two writes the same time (FAT keeps two).
constexpr int kStampGrain = 3;

std::string FileNameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

// The thread alone writes these until it is joined.
struct TaskListReadAhead::Reads {
    int today = 0;
    std::atomic<bool> done{false};  // set by the thread when it has written all it writes
    // Made before the folder is listed: it reports every change after the reads began.
    std::unique_ptr<native::FolderWatch> watch;
    std::unordered_map<std::string, EarlyProfile> profiles;
    std::thread thread;

    void ReadFolder(const std::string& taskFolder);
    // The profile at `path` as read ahead, when nothing since tells of a change; else null.
    EarlyProfile* Unchanged(const std::string& path, bool changesTold,
                            const std::set<std::string>& changed);
};

void TaskListReadAhead::Reads::ReadFolder(const std::string& taskFolder) {
    watch = std::make_unique<native::FolderWatch>(taskFolder);
    std::vector<native::FolderEntry> entries = native::ListFolder(taskFolder);
    const native::FolderReads sameFolder(2 * entries.size());  // stamp and read
    for (const native::FolderEntry& entry : entries) {
        if (entry.folder || !profile::IsProfileFileName(entry.name)) continue;
        const std::string path = taskFolder + entry.name;
        EarlyProfile early;
        early.stamp = native::StampOf(path);
        if (early.stamp.size < 0) continue;  // no regular file: read when listed
        early.settled = !native::WrittenWithin(early.stamp, kStampGrain);
        early.watched = watch->Watching() && native::HasOneName(path);
        if (!early.settled && !early.watched) continue;  // nothing could tell a later write
        profile::ReadProfile(path, [&](const profile::ProfileView& profile) {
            early.tooLarge = profile.TooLarge();
            early.line = TaskLineOf(profile, path, today);
        });
        profiles.emplace(path, std::move(early));
    }
}

EarlyProfile* TaskListReadAhead::Reads::Unchanged(const std::string& path, bool changesTold,
                                                  const std::set<std::string>& changed) {
    const auto found = profiles.find(path);
    if (found == profiles.end()) return nullptr;
    EarlyProfile& early = found->second;
    if (changesTold && early.watched) return changed.count(FileNameOf(path)) ? nullptr : &early;
    return early.settled && native::StampOf(path) == early.stamp ? &early : nullptr;
}

TaskListReadAhead::TaskListReadAhead() = default;

TaskListReadAhead::~TaskListReadAhead() {
    Wait();
    if (watchCloser_.joinable()) watchCloser_.join();
}

// Closing a watch waits for the system to let go of its reports, which can take milliseconds:
// the refresh does not wait for it.
void TaskListReadAhead::CloseAside(std::unique_ptr<native::FolderWatch> watch) {
    if (!watch || !watch->Watching() || watchCloser_.joinable()) return;
    try {
        watchCloser_ = std::thread([closing = std::move(watch)]() mutable { closing.reset(); });
    } catch (const std::system_error&) {
        // no thread: `watch` is closed here
    }
}

void TaskListReadAhead::Wait() {
    if (reads_ && reads_->thread.joinable()) reads_->thread.join();
}

void TaskListReadAhead::Start(const std::string& taskFolder, int today) {
    if (reads_) return;
    auto reads = std::make_unique<Reads>();
    reads->today = today;
    Reads& into = *reads;
    try {
        reads->thread = std::thread([&into, taskFolder] {
            try {
                into.ReadFolder(taskFolder);
            } catch (...) {
                // Nothing may leave the thread (it would end the program): the refresh reads
                // every profile itself.
                into.profiles.clear();
            }
            into.done.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        return;  // no thread: the refresh reads every profile itself
    }
    reads_ = std::move(reads);
}

void TaskListReadAhead::VisitLinesIfDone(const std::function<void(const TaskLine&)>& visit) const {
    if (!reads_ || !reads_->done.load(std::memory_order_acquire)) return;
    for (const auto& [path, early] : reads_->profiles)
        if (early.line) visit(*early.line);
}

std::vector<TaskLine> TaskListReadAhead::Build(const std::vector<std::string>& profilePaths,
                                               int today, std::vector<std::string>* damaged) {
    takenAhead_ = 0;
    if (!reads_) return BuildTaskList(profilePaths, today, damaged);
    Wait();
    const std::unique_ptr<Reads> reads = std::move(reads_);
    std::set<std::string> changed;
    const bool changesTold = reads->watch && reads->watch->Changed(changed);
    CloseAside(std::move(reads->watch));
    if (reads->today != today) return BuildTaskList(profilePaths, today, damaged);
    std::vector<TaskLine> lines;
    lines.reserve(profilePaths.size());
    const native::FolderReads sameFolder(profilePaths.size());  // the profiles of the TASK folder
    for (const std::string& path : profilePaths) {
        EarlyProfile* early = reads->Unchanged(path, changesTold, changed);
        if (!early) {
            std::vector<TaskLine> now = BuildTaskList({path}, today, damaged);
            for (TaskLine& line : now) lines.push_back(std::move(line));
            continue;
        }
        ++takenAhead_;
        if (early->tooLarge && damaged) damaged->push_back(path);
        if (early->line) lines.push_back(std::move(*early->line));
    }
    return lines;
}

}  // namespace kelv
