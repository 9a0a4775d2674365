// The file layer on Windows: Windows-1251 paths become UTF-16 with the long-path prefix, every
// file is opened in binary, and a replacement waits out the short sharing violations that
// virus scanners and indexers cause.

#include <algorithm>
#include <cstring>

#include "support/FileError.h"
#include "support/NativeFiles.h"
#include "support/WindowsApi.h"

namespace kelv::native {
namespace {

// Reads, replaces, appends to, inspects and lists files by path. Functions that touch the disk
// first turn the path into its system form with SystemPath; those that open a file keep it in a
// Handle, which closes itself, and pass the raw handle to the loops ReadUpTo and WriteAll. Failure
// comes back as a status, false, -1, None or an empty result, while WriteFileReplacing throws
// FileWriteError. A replacement has a fixed order: write a temporary beside the target, flush it,
// close it, then let PutInPlace swap it in. RandomSuffix alone carries state from one call to the
// next.
constexpr char kTemporaryMarker[] = ".kelvtmp-";

// The path as the system takes it: made absolute and given the prefix "\\?\" (or
// "\\?\UNC\" for a share), so that neither 260 characters nor "." and ".." limit it. "/" and
// "\" both separate folders.
std::wstring SystemPath(std::string_view path) {
    std::wstring wide = Cp1251ToWide(path);
    if (wide.empty()) return wide;
    // A path that already has the prefix is taken literally by the system, so it passes through
    // untouched, "/" included.
    if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
    // Under the prefix the system no longer treats "/" as a separator or resolves "..", so both
    // must be dealt with before the prefix goes on.
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    // This first call only asks for the size, which counts the terminating null. The second
    // returns the length without it, so got >= need means that the answer outgrew the buffer in
    // between, for example because the current folder changed. The unresolved path is then used as
    // it is.
    const DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (need == 0) return wide;
    std::wstring full(need, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), need, full.data(), nullptr);
    if (got == 0 || got >= need) return wide;
    full.resize(got);
    if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
    // For "\\server\share\a.txt", substr(2) drops the two leading backslashes and the result is
    // "\\?\UNC\server\share\a.txt".
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 2 && full[1] == L':') return L"\\\\?\\" + full;
    return full;
}

// Sole owner of a file handle; copying is disabled so that no handle is closed twice.
// INVALID_HANDLE_VALUE marks the empty state, which is what a failed CreateFileW returns. Search
// handles do not belong here, since they need FindClose.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // May be called repeatedly: once closed, or if never open, it does nothing and returns true.
    // The destructor discards the result, so code that must know about a failed close calls this
    // itself.
    bool Close() {
        if (!Valid()) return true;
        const bool ok = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }

  private:
    HANDLE handle_;
};

// Lets other programs write, rename or delete the file while it is open here, so that a read does
// not block them.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenForReading(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool IsMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH ||
           error == ERROR_BAD_NET_NAME || error == ERROR_INVALID_DRIVE;
}

bool IsFolderPath(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The search pattern of everything in a folder ("." when it is empty).
std::wstring EverythingIn(std::string_view folder) {
    // "." stands in for an empty name because SystemPath leaves an empty string empty, and the
    // pattern would then lack the full path.
    std::wstring pattern = SystemPath(folder.empty() ? std::string_view(".") : folder);
    // A drive root such as "\\?\C:\" already ends in a separator and must not get a second one.
    if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    return pattern;
}

// Why a file could not be opened for reading, from the system's last error.
ReadStatus OpenFailure(const std::wstring& path) {
    // The last error has to be read before IsFolderPath makes its own system call, which can
    // overwrite it. Callers likewise must come here straight after the failed open. A folder needs
    // the separate test because opening it as a plain file reports only a refused access.
    if (IsMissingError(GetLastError())) return ReadStatus::Missing;
    return IsFolderPath(path) ? ReadStatus::NotAFile : ReadStatus::Unreadable;
}

// Reads until `want` bytes or the end; false on an error.
bool ReadUpTo(HANDLE file, char* into, size_t want, size_t& got) {
    got = 0;
    while (got < want) {
        // ReadFile takes a 32-bit count, so larger requests go in pieces of at most 1 GiB.
        const DWORD ask = static_cast<DWORD>(std::min<size_t>(want - got, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(file, into + got, ask, &n, nullptr)) return false;
        // Success with zero bytes is how a disk file signals its end; got then stays below want,
        // which callers use to recognize the end.
        if (n == 0) break;
        got += n;
    }
    return true;
}

// Writes all of bytes; false on an error.
bool WriteAll(HANDLE file, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD ask = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD n = 0;
        // A successful write of zero bytes counts as failure, as the loop would otherwise never
        // advance. Empty input never enters the loop and succeeds.
        if (!WriteFile(file, bytes.data() + done, ask, &n, nullptr) || n == 0) return false;
        done += n;
    }
    return true;
}

// Fills buffer from the start and sets length only on Ok. The buffer grows but never shrinks here,
// so it can be reused between reads, and bytes past length are leftovers.
ReadStatus ReadOpenFile(HANDLE file, size_t limit, std::string& buffer, size_t& length) {
    // A console, a printer port or a pipe would make the read wait.
    if (GetFileType(file) != FILE_TYPE_DISK) return ReadStatus::NotAFile;
    if (buffer.size() < kSmallRead) buffer.resize(kSmallRead);
    size_t have = 0;
    if (!ReadUpTo(file, buffer.data(), kSmallRead, have)) return ReadStatus::Unreadable;
    // A short first read has reached the end, so small files need no size query.
    if (have < kSmallRead) {
        if (have > limit) return ReadStatus::TooLarge;
        length = have;
        return ReadStatus::Ok;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) return ReadStatus::Unreadable;
    // Checked before the buffer grows, so that an oversized file costs no large allocation.
    if (static_cast<uint64_t>(size.QuadPart) > limit) return ReadStatus::TooLarge;
    for (;;) {
        // Asks for one byte more than the reported size, so that a short read proves the end. With
        // 10000 bytes reported and 4000 already read, want is 6001; getting 6000 ends the loop.
        const size_t want = std::max<size_t>(static_cast<size_t>(size.QuadPart) + 1 - have, 4096);
        if (buffer.size() < have + want) buffer.resize(have + want);
        size_t got = 0;
        if (!ReadUpTo(file, buffer.data() + have, want, got)) return ReadStatus::Unreadable;
        have += got;
        // The limit is tested again because the file may have grown since its size was taken.
        if (have > limit) return ReadStatus::TooLarge;
        if (got < want) break;
        // The chunk came back full, so the file is longer than reported. From here size is only an
        // estimate: doubling it makes the next want have + 1, which keeps the number of buffer
        // growths small.
        size.QuadPart = static_cast<LONGLONG>(have * 2);
    }
    length = have;
    return ReadStatus::Ok;
}

bool IsPassingError(DWORD error) {
    // Another program (a scanner, an indexer, a backup) holds the file for a moment.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Puts the temporary file in the target's place, over an existing file or not.
bool PutInPlace(const std::wstring& temp, const std::wstring& target, bool exists) {
    // Forty tries with 50 ms pauses give about two seconds. A lasting refusal, such as missing
    // rights, also reports access denied and so takes that long to return false.
    constexpr int kTries = 40;
    constexpr DWORD kPauseMs = 50;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (exists) {
            // ReplaceFileW keeps the old file's attributes and access rights.
            if (ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                             nullptr, nullptr)) {
                return true;
            }
            // Kept in a variable because the MoveFileExW below replaces the last error.
            const DWORD error = GetLastError();
            // When ReplaceFileW fails for a lasting reason, for instance because the target has
            // vanished since it was checked, a plain move is tried at once. After a passing error
            // the move is skipped and the loop waits to try ReplaceFileW again.
            if (!IsPassingError(error) &&
                MoveFileExW(temp.c_str(), target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                return true;
            }
            if (!IsPassingError(error) && !IsPassingError(GetLastError())) return false;
        } else {
            if (MoveFileExW(temp.c_str(), target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                return true;
            }
            if (!IsPassingError(GetLastError())) return false;
        }
        Sleep(kPauseMs);
    }
    return false;
}

// Six letters or digits that differ from call to call.
std::wstring RandomSuffix() {
    static const wchar_t kAlphabet[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // Carried over between calls, so that two calls within the same counter tick do not start from
    // the same value.
    static uint64_t state = 0;
    state = state * 6364136223846793005ull + static_cast<uint64_t>(counter.QuadPart) +
            GetCurrentProcessId() + 1442695040888963407ull;
    std::wstring suffix;
    uint64_t bits = state;
    for (int i = 0; i < 6; ++i) {
        // Takes base-62 digits, lowest first: bits of 64 gives index 2, then 1, then zeros, hence
        // "CBAAAA".
        suffix += kAlphabet[bits % 62];
        bits /= 62;
    }
    return suffix;
}

}  // namespace

// Every read opens its file by the whole path here.
FolderReads::FolderReads() = default;
FolderReads::FolderReads(size_t) {}
FolderReads::~FolderReads() = default;

// On any status but Ok length is 0, though buffer may have grown and hold part of the file.
ReadStatus ReadFileBytes(std::string_view path, size_t limit, std::string& buffer, size_t& length) {
    length = 0;
    const std::wstring name = SystemPath(path);
    Handle file(OpenForReading(name));
    if (!file.Valid()) return OpenFailure(name);
    const ReadStatus status = ReadOpenFile(file.Get(), limit, buffer, length);
    if (status != ReadStatus::Ok) length = 0;
    return status;
}

// The target keeps its old contents until the swap, so a failed write leaves it as it was. The
// temporary lies in the target's own folder because ReplaceFileW needs both files on one volume.
void WriteFileReplacing(std::string_view path, std::string_view bytes) {
    const std::string pathText(path);
    if (path.empty() || path.back() == '/' || path.back() == '\\') throw FileWriteError(pathText);
    const std::wstring target = SystemPath(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Folders and read-only files are refused before any temporary is created.
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
        throw FileWriteError(pathText);
    }

    const size_t slash = target.find_last_of(L'\\');
    // The folder part keeps its final backslash so that the temporary name can be appended
    // directly.
    const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
    const std::wstring leaf = slash == std::wstring::npos ? target : target.substr(slash + 1);
    const std::wstring marker = Cp1251ToWide(kTemporaryMarker);
    // Access rights come from the folder, as for every new file there; the file is never
    // shared while it is written.
    std::wstring temp;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        // For leaf "a.ini" this gives a name like ".a.ini.kelvtmp-Xy12ab". Cutting the leaf to 200
        // characters bounds the name at 1 + 200 + 9 + 6 = 216, below the usual limit of 255 for
        // one name.
        temp = folder + L"." + leaf.substr(0, 200) + marker + RandomSuffix();
        // CREATE_NEW fails if the name is taken, so an existing file is never overwritten. Only
        // that clash earns another suffix; any other error ends the loop.
        created = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    Handle file(created);
    if (!file.Valid()) throw FileWriteError(pathText);

    bool ok = WriteAll(file.Get(), bytes);
    // The data must be on disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (ok && !FlushFileBuffers(file.Get())) ok = false;
    // Runs even after a failed write: the file was opened without sharing, so neither the swap nor
    // the deletion below could succeed while it is open.
    if (!file.Close()) ok = false;
    if (ok) ok = PutInPlace(temp, target, exists);
    if (!ok) {
        DeleteFileW(temp.c_str());
        throw FileWriteError(pathText);
    }
}

// Tests by opening for writing, which changes nothing and creates nothing. It is also false for a
// folder, a missing file, or one that another program currently refuses to share for writing.
bool FileIsWritable(std::string_view path) {
    const std::wstring name = SystemPath(path);
    Handle file(CreateFileW(name.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid();
}

std::string_view TemporaryMarker() {
    return kTemporaryMarker;
}

// None covers every path whose attributes cannot be read, not only those that do not exist.
EntryKind KindOf(std::string_view path) {
    const std::wstring name = SystemPath(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::None;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
}

int64_t FileSize(std::string_view path) {
    const std::wstring name = SystemPath(path);
    Handle file(OpenForReading(name));
    if (!file.Valid() || GetFileType(file.Get()) != FILE_TYPE_DISK) return -1;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.Get(), &size)) return -1;
    return static_cast<int64_t>(size.QuadPart);
}

// Gives -1 if the time cannot be read and 0 if it lies in the future, where the unsigned
// difference would wrap. File times count 100 ns ticks, so a gap of 25000000 ticks becomes 2
// seconds.
int64_t SecondsSinceWritten(std::string_view path) {
    const std::wstring name = SystemPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return -1;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& t) {
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const uint64_t written = ticks(data.ftLastWriteTime);
    const uint64_t current = ticks(now);
    return current > written ? static_cast<int64_t>((current - written) / 10000000u) : 0;
}

// All fields come from one open handle, so they describe the same file even if its name is given
// to another meanwhile. On failure the stamp is returned as default-constructed.
FileStamp StampOf(std::string_view path) {
    const std::wstring name = SystemPath(path);
    Handle file(OpenForReading(name));
    FileStamp stamp;
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.Valid() || GetFileType(file.Get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return stamp;
    auto join = [](DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; };
    stamp.volume = info.dwVolumeSerialNumber;
    stamp.file = join(info.nFileIndexHigh, info.nFileIndexLow);
    stamp.size = static_cast<int64_t>(join(info.nFileSizeHigh, info.nFileSizeLow));
    stamp.written = static_cast<int64_t>(
        join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    return stamp;
}

// Windows: the folder is never watched; the stamps tell the changes.
FolderWatch::FolderWatch(std::string_view) {}

FolderWatch::~FolderWatch() = default;

// The set is left untouched, and false here does not mean that nothing changed.
bool FolderWatch::Changed(std::set<std::string>&) {
    return false;
}

// The system is not asked, so false does not show that the file has a second name.
bool HasOneName(std::string_view) {
    return false;
}

bool WrittenWithin(const FileStamp& stamp, int seconds) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const auto current =
        static_cast<int64_t>((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
    // Both sides are in 100 ns ticks: 300 seconds become 3000000000, which is why seconds is
    // widened before the multiplication. A stamp from the future counts as within.
    return stamp.written > current - static_cast<int64_t>(seconds) * 10000000;
}

// Creates only the last folder of the path; a missing parent or an existing folder gives false.
bool MakeFolder(std::string_view path) {
    const std::wstring name = SystemPath(path);
    return CreateDirectoryW(name.c_str(), nullptr) != 0;
}

// Check and creation are one step in the system, so of several callers racing for a name only one
// gets true. The file is left empty.
bool CreateNewFile(std::string_view path) {
    const std::wstring name = SystemPath(path);
    Handle file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid();
}

bool RemoveFile(std::string_view path) {
    const std::wstring name = SystemPath(path);
    return DeleteFileW(name.c_str()) != 0;
}

// An empty list can also mean that the folder is missing or could not be opened. Entries come in
// the system's order, unsorted.
std::vector<FolderEntry> ListFolder(std::string_view folder) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(EverythingIn(folder).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring_view name = data.cFileName;
        // In a do-while loop, continue jumps to the condition, so FindNextFileW still moves on to
        // the next entry.
        if (name == L"." || name == L"..") continue;
        entries.push_back({WideToCp1251(data.cFileName),
                           (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
}

namespace {

bool SeekTo(HANDLE file, int64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0;
}

}  // namespace

// Hands compose the current size and last byte, so that the new text can depend on how the file
// ends; an empty or new file gives 0 for both. Sharing for reading only keeps other writers out,
// so both values still hold when the text is written.
bool AppendToFile(std::string_view path,
                  const std::function<std::string(int64_t size, char lastByte)>& compose) {
    // Access rights of a new file come from its folder, as for every new file there.
    Handle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid() || GetFileType(file.Get()) != FILE_TYPE_DISK) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) return false;
    char last = 0;
    if (size.QuadPart > 0) {
        DWORD got = 0;
        if (!SeekTo(file.Get(), size.QuadPart - 1) ||
            !ReadFile(file.Get(), &last, 1, &got, nullptr) || got != 1)
            return false;
    }
    bool ok = SeekTo(file.Get(), size.QuadPart) &&
              WriteAll(file.Get(), compose(size.QuadPart, last)) &&
              FlushFileBuffers(file.Get()) != 0;
    // After a failed write or flush the file is cut back to its old size, so that no partial text
    // remains.
    if (!ok && SeekTo(file.Get(), size.QuadPart)) SetEndOfFile(file.Get());
    // Close comes first so that it runs whatever ok says, and its own failure also makes the
    // result false.
    return file.Close() && ok;
}

// Returns at most the last limit bytes; cut tells that earlier ones were left out, in which case
// the text may begin in the middle of a line.
ReadStatus ReadFileTail(std::string_view path, size_t limit, std::string& bytes, bool& cut) {
    bytes.clear();
    cut = false;
    const std::wstring name = SystemPath(path);
    Handle file(OpenForReading(name));
    if (!file.Valid()) return OpenFailure(name);
    LARGE_INTEGER size{};
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) return ReadStatus::NotAFile;
    if (!GetFileSizeEx(file.Get(), &size)) return ReadStatus::Unreadable;
    // With 1000 bytes and a limit of 300, reading starts at 700 and cut becomes true; with a limit
    // of 1000 or more it starts at 0.
    const int64_t start = static_cast<uint64_t>(size.QuadPart) > limit
                              ? size.QuadPart - static_cast<int64_t>(limit)
                              : 0;
    cut = start > 0;
    if (!SeekTo(file.Get(), start)) return ReadStatus::Unreadable;
    bytes.resize(static_cast<size_t>(size.QuadPart - start));
    size_t have = 0;
    if (!ReadUpTo(file.Get(), bytes.data(), bytes.size(), have)) {
        bytes.clear();
        return ReadStatus::Unreadable;
    }
    // Drops the unfilled end if the file became shorter after its size was taken.
    bytes.resize(have);
    return ReadStatus::Ok;
}

// An empty subfolder still passes, because "*" matches its "." entry.
bool FolderIsListable(std::string_view folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(EverythingIn(folder).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

std::string ProbeFolder(std::string_view path) {
    // The root folder of the path's drive: its first character is taken as the drive letter,
    // whatever it is, so a share ("\\server\...") or a relative name gives no valid probe.
    if (path.empty()) return std::string();
    // "D:/maps/a.txt" gives "D:\".
    return std::string(1, path[0]) + ":\\";
}

char Separator() {
    return '\\';
}

}  // namespace kelv::native
