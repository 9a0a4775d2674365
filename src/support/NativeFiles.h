#pragma once
// The only place that talks to the file system. Paths are the program's Windows-1251 texts;
// each implementation turns them into what its system takes (UTF-8 bytes on POSIX, UTF-16 with
// the long-path prefix on Windows). NativeFilesPosix.cpp and NativeFilesWin32.cpp: the build
// picks one; NativeFiles.cpp holds what both share.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelv::native {

enum class ReadStatus {
    Ok,
    Missing,     // no such file, or a folder on the way is missing
    NotAFile,    // a folder, a pipe, a device: never read, never waited for
    TooLarge,    // a regular file of more than the limit's bytes
    Unreadable,  // no right to read it, or the system failed
};

// The bytes a small read lands in; buffers kept by the caller save an allocation per read.
// Task profiles and settings files take one read of it. Every page of a new buffer is written
// (the string is filled), so a larger one would cost its whole size in memory in each thread
// that keeps one and at each read of a whole file.
inline constexpr size_t kSmallRead = 16384;

// Reads a regular file whole into `buffer` (grown as needed; the caller may keep it for the
// next read): its first `length` bytes are the content. A file of at most kSmallRead - 1
// bytes costs one open, one read and one close; the file's kind and size are asked only when
// that read came back empty, full or failed.
ReadStatus ReadFileBytes(std::string_view path, size_t limit, std::string& buffer, size_t& length);
// While one of these lives, ReadFileBytes and StampOf of this thread reach a file whose folder
// is that of the read before it relative to that folder, opened once, so that a scan of the many
// files of one folder walks the folder's path once instead of at each file; what each read gives is
// unchanged. The folder is let go when the last of them ends.
class FolderReads {
  public:
    FolderReads();
    // For a scan of at most `reads` files (each StampOf counts as a read): a folder is opened only
    // when the reads left for it walk more of its path than opening and closing it costs; a scan of
    // a few files of a short path reads them by their paths.
    explicit FolderReads(size_t reads);
    ~FolderReads();
    FolderReads(const FolderReads&) = delete;
    FolderReads& operator=(const FolderReads&) = delete;
};
// The same into a string of its own, holding exactly the content.
ReadStatus ReadWholeFile(std::string_view path, size_t limit, std::string& bytes);

// Replaces the file's content whole: a temporary file in the same folder (readable by its
// owner only, see TemporaryNameFor), flushed to the disk, then put in the file's place. An
// existing file keeps its permissions; a link keeps pointing at it. A folder, a read-only file,
// a missing folder or any refusal of the system throws FileWriteError and leaves the old file.
void WriteFileReplacing(std::string_view path, std::string_view bytes);
// Appends to a regular file (made when missing, readable by its owner only) the bytes that
// `compose` gives for the file's present size and last byte (0 when it is empty): one write,
// flushed to the disk before the call returns. A write cut short (a full disk) is taken back,
// so the file gains all of the bytes or none. False when the file cannot be opened, read or
// written.
bool AppendToFile(std::string_view path,
                  const std::function<std::string(int64_t size, char lastByte)>& compose);
// The last `limit` bytes of a regular file at most; `cut` tells whether the file was longer.
ReadStatus ReadFileTail(std::string_view path, size_t limit, std::string& bytes, bool& cut);
// True when an existing file could be opened for writing.
bool FileIsWritable(std::string_view path);

// The temporary names of WriteFileReplacing: "." + the file's name + TemporaryMarker() + six
// letters or digits.
std::string_view TemporaryMarker();

enum class EntryKind {
    None,
    Folder,      // a folder, or a link to one
    File,        // anything else that can be opened by its name: file, pipe, device
    BrokenLink,  // a link to nothing: no new file can take its name
};
EntryKind KindOf(std::string_view path);

// Size of a regular file, opened for reading with every sharing allowed; -1 when it cannot
// be opened or is no regular file.
int64_t FileSize(std::string_view path);
// Seconds since the file was last written, by the system's clock; -1 when unknown.
int64_t SecondsSinceWritten(std::string_view path);

// What tells one state of a regular file from another: which file it is, its size and the time
// of its last write. Equal stamps taken before and after a read mean the bytes read are still
// the file's.
struct FileStamp {
    uint64_t volume = 0;
    uint64_t file = 0;
    int64_t size = -1;  // -1: no regular file, or it cannot be asked
    int64_t written = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(std::string_view path);
// True when the stamp's time of writing is less than `seconds` before the system's clock now,
// or after it. Such a file may be written again within the same tick of the file system's
// clock, its stamp unchanged: equal stamps tell only of a file written longer ago.
bool WrittenWithin(const FileStamp& stamp, int seconds);

// Creates one folder; false when it is there already or cannot be made.
bool MakeFolder(std::string_view path);
// Creates an empty file that did not exist (never through a link); false when that fails.
bool CreateNewFile(std::string_view path);
bool RemoveFile(std::string_view path);

struct FolderEntry {
    std::string name;  // Windows-1251; a character it cannot hold is "?"
    bool folder = false;
};
// The entries of a folder but "." and "..", in no particular order; empty when it cannot be
// read.
std::vector<FolderEntry> ListFolder(std::string_view folder);
// The entries of one folder changed while this lives, as the system reports them: on Linux
// through inotify, for a folder on a local file system. Elsewhere, or when the system cannot
// watch the folder, it tells nothing and Watching() is false.
class FolderWatch {
  public:
    explicit FolderWatch(std::string_view folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool Watching() const { return handle_ >= 0; }
    // Adds the names (as ListFolder gives them) of the entries written, made, removed, renamed
    // or given new modes or times since the start; false when that cannot be told (the folder
    // is not watched, the system dropped reports, or the folder itself went): then any entry
    // may have changed.
    bool Changed(std::set<std::string>& names);

  private:
    int handle_ = -1;
    bool lost_ = false;  // a report was dropped, or the folder went
};
// True when `path` names a regular file itself (no symbolic link) that has no other name: its
// changes are all reported to a FolderWatch of its folder.
bool HasOneName(std::string_view path);

// True when the folder's entries can be listed (so an empty ListFolder means an empty folder).
bool FolderIsListable(std::string_view folder);

// The folder that stands for the root of the path's drive, where the probe of DriveIsWritable
// is made, ending in a separator; empty when the path names no drive that could be probed.
std::string ProbeFolder(std::string_view path);

// The separator of folders the system writes.
char Separator();

}  // namespace kelv::native
