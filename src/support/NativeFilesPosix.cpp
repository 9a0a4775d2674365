// The file layer on POSIX systems: paths are UTF-8 bytes, "/" separates folders.

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "support/Cp1251.h"
#include "support/FileError.h"
#include "support/NativeFiles.h"

namespace kelv::native {
namespace {

// A path as the system takes it, converted without allocating when it is short ASCII.
class SystemPath {
  public:
    explicit SystemPath(std::string_view path) {
        bool ascii = path.size() < sizeof buffer_;
        for (size_t i = 0; ascii && i < path.size(); ++i) {
            ascii = static_cast<unsigned char>(path[i]) < 0x80;
        }
        if (ascii) {
            std::memcpy(buffer_, path.data(), path.size());
            buffer_[path.size()] = '\0';
        } else {
            copy_ = Cp1251ToUtf8(path);
            text_ = copy_.c_str();
        }
    }
    SystemPath(const SystemPath&) = delete;
    SystemPath& operator=(const SystemPath&) = delete;
    const char* c_str() const { return text_; }

  private:
    char buffer_[4096];
    std::string copy_;
    const char* text_ = buffer_;
};

// The rest of a file after a first read filled `have` bytes of buffer: read on to the end,
// refusing what turns out to be more than `limit`.
ReadStatus ReadRest(int fd, size_t limit, std::string& buffer, size_t have, size_t& length) {
    struct stat st;
    if (fstat(fd, &st) != 0) return ReadStatus::Unreadable;
    if (!S_ISREG(st.st_mode)) return ReadStatus::NotAFile;
    if (static_cast<uint64_t>(st.st_size) > limit) return ReadStatus::TooLarge;
    // Room for the whole file and one byte more, which tells a file that grew meanwhile.
    size_t want = static_cast<size_t>(st.st_size) + 1;
    for (;;) {
        if (want < 4096) want = 4096;
        if (buffer.size() < have + want) buffer.resize(have + want);
        const ssize_t got = read(fd, buffer.data() + have, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            return ReadStatus::Unreadable;
        }
        if (got == 0) break;
        have += static_cast<size_t>(got);
        if (have > limit) return ReadStatus::TooLarge;
        want = static_cast<size_t>(got) < want ? want - static_cast<size_t>(got) : have;
    }
    length = have;
    return ReadStatus::Ok;
}

ReadStatus ReadOpenFile(int fd, size_t limit, std::string& buffer, size_t& length) {
    if (buffer.size() < kSmallRead) buffer.resize(kSmallRead);
    ssize_t got;
    do {
        got = read(fd, buffer.data(), kSmallRead);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        // A folder, or a pipe with nothing in it yet (it is open without blocking).
        if (errno == EISDIR || errno == EAGAIN || errno == EWOULDBLOCK) return ReadStatus::NotAFile;
        return ReadStatus::Unreadable;
    }
    const size_t have = static_cast<size_t>(got);
    if (have > 0 && have < kSmallRead) {
        // The common case: the whole of a small file.
        if (have > limit) return ReadStatus::TooLarge;
        length = have;
        return ReadStatus::Ok;
    }
    if (have == 0) {
        // An empty file, or a pipe or a device that gave nothing.
        struct stat st;
        if (fstat(fd, &st) != 0) return ReadStatus::Unreadable;
        if (!S_ISREG(st.st_mode)) return ReadStatus::NotAFile;
        length = 0;
        return ReadStatus::Ok;
    }
    return ReadRest(fd, limit, buffer, have, length);
}

// Writes all of bytes; false on an error of the system.
bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

constexpr char kTemporaryMarker[] = ".kelvtmp-";

// O_NONBLOCK: a pipe in place of the file gives nothing instead of a wait.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// The reads of a FolderReads made without a count: as many as may come.
constexpr size_t kAnyReads = ~size_t{0};

// The folder of this thread's FolderReads: the folder of the last read, and once a second
// read came from it, the folder itself, open when the reads left pay for it.
struct ReadFolder {
    int scopes = 0;
    size_t readsLeft = kAnyReads;  // at most, the reads the scans have yet to make
    std::string folder;            // as the program names it, without the last "/"
    int fd = -1;                   // open on folder, or -1
    // The folder's files are read by their paths: it could not be opened, or too few reads
    // are left to pay for opening it.
    bool byPath = false;

    void Forget() {
        if (fd >= 0) close(fd);
        fd = -1;
        byPath = false;
        folder.clear();
    }
};
thread_local ReadFolder readFolder;

// A handle on a folder for opening the files in it, no right to read its list needed.
#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Opening a folder and closing it again costs about as much as the system's walk over this
// many names of paths; a file opened relative to its folder is spared the walk over the
// folder's names.
constexpr size_t kFolderHandleInNames = 40;

// The names of a folder's path that the system walks.
size_t NamesIn(std::string_view folder) {
    size_t names = 0;
    for (size_t i = 0; i < folder.size(); ++i) {
        if (folder[i] != '/' && (i == 0 || folder[i - 1] == '/')) ++names;
    }
    return names;
}

// Whether `reads` more reads from the folder pay for opening it.
bool FolderHandlePays(std::string_view folder, size_t reads) {
    if (reads == kAnyReads) return true;
    return reads * NamesIn(folder) >= kFolderHandleInNames;
}

int OpenByPath(std::string_view path) {
    const SystemPath name(path);
    return open(name.c_str(), kReadFlags);
}

// Why a file could not be opened for reading, from errno.
ReadStatus OpenFailure() {
    return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
}

// How a file of a scan is reached: within FolderReads, the handle of the folder of the reads
// before it, with the file's name in it starting at `leafAt`; otherwise -1, by its whole path.
int ScanFolderOf(std::string_view path, size_t& leafAt) {
    ReadFolder& scan = readFolder;
    if (scan.scopes == 0) return -1;
    const size_t reads = scan.readsLeft;  // this one among them
    if (reads != kAnyReads && reads > 0) --scan.readsLeft;
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == path.size()) return -1;
    const std::string_view folder = path.substr(0, slash);
    if (folder != scan.folder) {
        // Another folder: opened at its second read, not before.
        scan.Forget();
        scan.folder.assign(folder);
        return -1;
    }
    if (scan.fd < 0 && !scan.byPath) {
        if (FolderHandlePays(folder, reads)) {
            const SystemPath name(folder);
            scan.fd = open(name.c_str(), kFolderFlags);
        }
        scan.byPath = scan.fd < 0;
    }
    // Missing, no folder that can be opened, or not worth opening: each file answers for itself.
    if (scan.byPath) return -1;
    leafAt = slash + 1;
    return scan.fd;
}

// Opens the file of a read: within FolderReads relative to the folder of the reads before it.
int OpenForRead(std::string_view path) {
    size_t leafAt = 0;
    const int folder = ScanFolderOf(path, leafAt);
    if (folder < 0) return OpenByPath(path);
    const SystemPath leaf(path.substr(leafAt));
    return openat(folder, leaf.c_str(), kReadFlags);
}

}  // namespace

FolderReads::FolderReads() {
    ++readFolder.scopes;
    readFolder.readsLeft = kAnyReads;
}

FolderReads::FolderReads(size_t reads) {
    ReadFolder& scan = readFolder;
    if (scan.scopes++ == 0)
        scan.readsLeft = reads;
    else if (scan.readsLeft != kAnyReads && scan.readsLeft < reads)
        scan.readsLeft = reads;
}

FolderReads::~FolderReads() {
    if (--readFolder.scopes == 0) readFolder.Forget();
}

ReadStatus ReadFileBytes(std::string_view path, size_t limit, std::string& buffer, size_t& length) {
    length = 0;
    const int fd = OpenForRead(path);
    if (fd < 0) return OpenFailure();
    const ReadStatus status = ReadOpenFile(fd, limit, buffer, length);
    close(fd);
    if (status != ReadStatus::Ok) length = 0;
    return status;
}

void WriteFileReplacing(std::string_view path, std::string_view bytes) {
    const std::string pathText(path);
    std::string target = Cp1251ToUtf8(path);
    if (target.empty() || target.back() == '/') throw FileWriteError(pathText);

    // A link is followed to the file it names, so that the link itself stays.
    struct stat st;
    bool exists = false;
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(target.c_str(), nullptr)) {
            target = real;
            free(real);
        }
    }
    if (stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) throw FileWriteError(pathText);
        // A read-only file is refused, as the system refuses to open it for writing.
        if (access(target.c_str(), W_OK) != 0) throw FileWriteError(pathText);
        exists = true;
    }

    const size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    // The temporary name stays within the length limit of a file name.
    std::string temp = folder + "." + leaf.substr(0, 200) + kTemporaryMarker + "XXXXXX";
    // Created readable by its owner only, whatever the process's umask.
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) throw FileWriteError(pathText);

    bool ok = true;
    if (exists) {
        if (fchmod(fd, st.st_mode & 07777) != 0) ok = false;
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Another owner cannot be kept by an ordinary user; the mode still is.
        }
    } else if (fchmod(fd, 0600) != 0) {
        ok = false;
    }
    if (ok) ok = WriteAll(fd, bytes);
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(temp.c_str());
        throw FileWriteError(pathText);
    }
}

bool FileIsWritable(std::string_view path) {
    const SystemPath name(path);
    return access(name.c_str(), W_OK) == 0;
}

std::string_view TemporaryMarker() {
    return kTemporaryMarker;
}

EntryKind KindOf(std::string_view path) {
    const SystemPath name(path);
    struct stat st;
    if (stat(name.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::File;
    return lstat(name.c_str(), &st) == 0 ? EntryKind::BrokenLink : EntryKind::None;
}

int64_t FileSize(std::string_view path) {
    const SystemPath name(path);
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st;
    int64_t size = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size = static_cast<int64_t>(st.st_size);
    close(fd);
    return size;
}

int64_t SecondsSinceWritten(std::string_view path) {
    const SystemPath name(path);
    struct stat st;
    if (lstat(name.c_str(), &st) != 0) return -1;
    const time_t now = time(nullptr);
    return now >= st.st_mtime ? static_cast<int64_t>(now - st.st_mtime) : 0;
}

FileStamp StampOf(std::string_view path) {
    // Within FolderReads, as a read: relative to the folder of the reads before it.
    size_t leafAt = 0;
    const int folder = ScanFolderOf(path, leafAt);
    const SystemPath name(folder < 0 ? path : path.substr(leafAt));
    struct stat st;
    FileStamp stamp;
    if (fstatat(folder < 0 ? AT_FDCWD : folder, name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.volume = static_cast<uint64_t>(st.st_dev);
    stamp.file = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.written = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

bool WrittenWithin(const FileStamp& stamp, int seconds) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t current = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return stamp.written > current - static_cast<int64_t>(seconds) * 1000000000;
}

bool MakeFolder(std::string_view path) {
    const SystemPath name(path);
    return mkdir(name.c_str(), 0777) == 0;
}

bool CreateNewFile(std::string_view path) {
    const SystemPath name(path);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool RemoveFile(std::string_view path) {
    const SystemPath name(path);
    return unlink(name.c_str()) == 0;
}

std::vector<FolderEntry> ListFolder(std::string_view folder) {
    std::vector<FolderEntry> entries;
    std::string base = Cp1251ToUtf8(folder);
    if (!base.empty() && base.back() != '/') base += '/';
    DIR* dir = opendir(base.empty() ? "." : base.c_str());
    if (!dir) return entries;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view raw = entry->d_name;
        if (raw == "." || raw == "..") continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            const std::string full = base + entry->d_name;
            isFolder = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back({Utf8ToCp1251(raw), isFolder});
    }
    closedir(dir);
    return entries;
}

namespace {

// File systems whose every change the kernel sees, and so reports to inotify; a network file
// system does not hear of the changes made by other machines.
bool IsLocalFileSystem(const struct statfs& info) {
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53:      // ext2, ext3, ext4
        case 0x58465342:  // xfs
        case 0x9123683E:  // btrfs
        case 0x01021994:  // tmpfs
        case 0xF2F52010:  // f2fs
        case 0x2FC12FC1:  // zfs
        case 0x4D44:      // vfat
        case 0x2011BAB0:  // exfat
        case 0x7366746E:  // ntfs3
            return true;
        default:
            return false;
    }
}

// The reports that name an entry of the folder; the others mean it can no longer be told.
constexpr uint32_t kEntryChanges =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kWatchLost =
    IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

}  // namespace

FolderWatch::FolderWatch(std::string_view folder) {
    const SystemPath name(folder);
    struct statfs info;
    if (statfs(name.c_str(), &info) != 0 || !IsLocalFileSystem(info)) return;
    const int handle = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (handle < 0) return;
    if (inotify_add_watch(handle, name.c_str(),
                          kEntryChanges | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
        close(handle);
        return;
    }
    handle_ = handle;
}

FolderWatch::~FolderWatch() {
    if (handle_ >= 0) close(handle_);
}

bool FolderWatch::Changed(std::set<std::string>& names) {
    if (handle_ < 0 || lost_) return false;
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = read(handle_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) return true;  // all reports read
        if (got <= 0) {
            lost_ = true;
            return false;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            if (event->mask & kWatchLost) {
                lost_ = true;
                return false;
            }
            if (event->len > 0) names.insert(Utf8ToCp1251(event->name));
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
        }
    }
}

bool HasOneName(std::string_view path) {
    const SystemPath name(path);
    struct stat st;
    return lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

bool AppendToFile(std::string_view path,
                  const std::function<std::string(int64_t size, char lastByte)>& compose) {
    const SystemPath name(path);
    const int fd = open(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return false;
    struct stat st;
    char last = 0;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              (st.st_size == 0 || pread(fd, &last, 1, st.st_size - 1) == 1);
    if (ok) {
        ok = WriteAll(fd, compose(static_cast<int64_t>(st.st_size), last)) && fsync(fd) == 0;
        if (!ok && ftruncate(fd, st.st_size) != 0) {
            // Nothing more can be done: the readers of such files skip a torn line.
        }
    }
    if (close(fd) != 0) ok = false;
    return ok;
}

ReadStatus ReadFileTail(std::string_view path, size_t limit, std::string& bytes, bool& cut) {
    bytes.clear();
    cut = false;
    const int fd = OpenByPath(path);
    if (fd < 0) return OpenFailure();
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ReadStatus::NotAFile;
    }
    const off_t size = st.st_size;
    const off_t start = static_cast<uint64_t>(size) > limit ? size - static_cast<off_t>(limit) : 0;
    cut = start > 0;
    bytes.resize(static_cast<size_t>(size - start));
    size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n =
            pread(fd, bytes.data() + have, bytes.size() - have, start + static_cast<off_t>(have));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            bytes.clear();
            return ReadStatus::Unreadable;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    close(fd);
    bytes.resize(have);
    return ReadStatus::Ok;
}

bool FolderIsListable(std::string_view folder) {
    const std::string base = Cp1251ToUtf8(folder);
    DIR* dir = opendir(base.empty() ? "." : base.c_str());
    if (!dir) return false;
    closedir(dir);
    return true;
}

std::string ProbeFolder(std::string_view path) {
    // The nearest existing folder at or above the path's folder: a Linux user cannot write
    // to "/", so the top of the path is the nearest folder that exists.
    const size_t slash = path.rfind('/');
    std::string folder(slash == std::string_view::npos ? std::string_view()
                                                       : path.substr(0, slash));
    const bool absolute = !path.empty() && path[0] == '/';
    for (;;) {
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        const std::string candidate = folder.empty() ? (absolute ? "/" : ".") : folder;
        if (KindOf(candidate) == EntryKind::Folder) {
            return candidate == "/" ? candidate : candidate + "/";
        }
        if (folder.empty()) return std::string();
        const size_t up = folder.rfind('/');
        folder.resize(up == std::string::npos ? 0 : up);
    }
}

char Separator() {
    return '/';
}

}  // namespace kelv::native
