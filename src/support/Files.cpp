#include "support/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "support/Cp1251.h"
#include "support/FileError.h"
#include "support/FilesInternal.h"
#include "support/Text.h"

namespace kelv {
namespace {

constexpr char kProbeName[] = "~!789.~~~";
constexpr int kLastNumber = 999998;

// A name is taken when anything but a folder stands there, a dangling link included: a new
// file could not be created under it.
bool NameTakenNative(const std::string& nativePath) {
    struct stat st;
    if (stat(nativePath.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
    return lstat(nativePath.c_str(), &st) == 0;
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The length of the folder part of a path in either form: up to and including the last "/"
// or "\", else a drive prefix such as "C:", else nothing.
size_t FolderPartLength(std::string_view path) {
    const size_t sep = path.find_last_of("/\\");
    if (sep != std::string_view::npos) return sep + 1;
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') return 2;
    return 0;
}

// The numbering of UniqueFileName on a name in any byte encoding in which "/" and "." are
// single bytes (Windows-1251 and UTF-8 both are).
template <typename Taken>
std::string UniqueName(std::string_view fileName, Taken taken) {
    const std::string name(fileName);
    if (!taken(name)) return name;
    const size_t restStart = FolderPartLength(fileName);
    const std::string_view folder = fileName.substr(0, restStart);
    const std::string_view rest = fileName.substr(restStart);
    const size_t dot = rest.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? rest : rest.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : rest.substr(dot);
    std::string candidate;
    for (int n = 1; n <= kLastNumber; ++n) {
        candidate.assign(folder);
        candidate.append(base);
        candidate += '-';
        candidate += std::to_string(n);
        candidate.append(ext);
        if (!taken(candidate)) return candidate;
    }
    return name;
}

// The folder the probe goes into: the nearest existing folder at or above the path's folder.
std::string ProbeFolderNative(const std::string& nativePath) {
    std::string folder;
    if (nativePath.empty() || nativePath[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr) return std::string();
        folder = cwd;
        if (folder.empty() || folder.back() != '/') folder += '/';
    }
    const size_t slash = nativePath.rfind('/');
    if (slash != std::string::npos) folder += nativePath.substr(0, slash + 1);
    for (;;) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        struct stat st;
        if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return folder;
        const size_t up = folder.rfind('/');
        if (up == std::string::npos) return std::string();
        if (up == 0) {
            if (folder == "/") return std::string();
            folder = "/";
        } else {
            folder.resize(up);
        }
    }
}

}  // namespace

namespace detail {

std::string NativePath(std::string_view path) {
    return Cp1251ToUtf8(path);
}

ReadResult ReadFileNative(const char* nativePath, std::string& bytes) {
    bytes.clear();
    int fd = open(nativePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ReadResult::Unreadable;
    }
    // One read for the whole file; a file that grew meanwhile is read on to its end.
    size_t want = static_cast<size_t>(st.st_size) + 1;
    size_t have = 0;
    for (;;) {
        bytes.resize(have + want);
        ssize_t got = read(fd, bytes.data() + have, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            close(fd);
            bytes.clear();
            return ReadResult::Unreadable;
        }
        have += static_cast<size_t>(got);
        if (static_cast<size_t>(got) < want) break;
        want = have < 65536 ? 65536 : have;
    }
    bytes.resize(have);
    close(fd);
    return ReadResult::Ok;
}

}  // namespace detail

bool DriveIsWritable(std::string_view path) {
    const std::string trimmed = TrimmedCopy(path);
    if (trimmed.empty()) return false;
    const std::string folder = ProbeFolderNative(detail::NativePath(trimmed));
    if (folder.empty()) return false;
    // std::string("/") + name, not "/" + std::string(name): GCC 12 at -O3 warns falsely
    // (-Wrestrict) about the second form.
    const std::string probe = UniqueName(
        folder == "/" ? std::string("/") + kProbeName : folder + "/" + kProbeName, NameTakenNative);
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());  // only the file made here is ever removed
    return true;
}

std::string SafeFileName(std::string_view text) {
    static const CharSet kUnsafe = MakeCharSet(" */:?\\|");
    std::string name = TrimmedCopy(text);
    if (name.empty()) return "_";
    ReplaceChars(true, kUnsafe, '_', name);
    return name;
}

std::string UniqueFileName(std::string_view fileName) {
    return UniqueName(fileName, [](const std::string& candidate) {
        return NameTakenNative(detail::NativePath(candidate));
    });
}

std::string UniqueFileName(std::string_view fileName,
                           const std::function<bool(const std::string&)>& taken) {
    return UniqueName(fileName, taken);
}

int64_t FileSizeOf(std::string_view fileName) {
    const std::string native = detail::NativePath(fileName);
    int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st;
    int64_t size = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size = static_cast<int64_t>(st.st_size);
    close(fd);
    return size;
}

void ForceDirs(std::string_view folderPath) {
    const std::string native = detail::NativePath(folderPath);
    // Each level from the top; runs of "/" count as one, failures are passed over.
    size_t pos = 0;
    while (pos < native.size()) {
        while (pos < native.size() && native[pos] == '/') ++pos;
        if (pos >= native.size()) break;
        size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        const std::string level = native.substr(0, end);
        mkdir(level.c_str(), 0777);
        pos = end;
    }
}

bool FileExists(std::string_view path) {
    struct stat st;
    return stat(detail::NativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(std::string_view path) {
    struct stat st;
    return stat(detail::NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderPart(std::string_view path) {
    return std::string(path.substr(0, FolderPartLength(path)));
}

std::string FileNamePart(std::string_view name) {
    const size_t sep = name.find_last_of("/\\");
    return sep == std::string_view::npos ? std::string(name) : std::string(name.substr(sep + 1));
}

std::string WithoutExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < FolderPartLength(name)) {
        return std::string(name);
    }
    return std::string(name.substr(0, dot));
}

bool ReadWholeFile(std::string_view path, std::string& bytes) {
    const std::string native = detail::NativePath(path);
    return detail::ReadFileNative(native.c_str(), bytes) == detail::ReadResult::Ok;
}

void WriteFileAtomically(std::string_view path, std::string_view bytes) {
    const std::string pathText(path);
    std::string target = detail::NativePath(path);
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
    std::string temp = folder + "." + leaf.substr(0, 200) + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);  // created readable by its owner only
    if (fd < 0) throw FileWriteError(pathText);

    bool ok = true;
    if (exists) {
        fchmod(fd, st.st_mode & 07777);
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Another owner cannot be kept by an ordinary user; the mode still is.
        }
    }
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
        } else {
            done += static_cast<size_t>(n);
        }
    }
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(temp.c_str());
        throw FileWriteError(pathText);
    }
}

}  // namespace kelv
