#include "support/Files.h"

#include <thread>

#include "support/NativeFiles.h"
#include "support/Text.h"

namespace kelv {
namespace {

constexpr char kProbeName[] = "~!789.~~~";
constexpr int kLastNumber = 999998;
constexpr int kProbeAttempts = 64;

// A name is taken when anything but a folder stands there, a dangling link included: a new
// file could not be created under it.
bool NameTaken(const std::string& path) {
    const native::EntryKind kind = native::KindOf(path);
    return kind == native::EntryKind::File || kind == native::EntryKind::BrokenLink;
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The length of the folder part of a path in either form: up to and including the last "/"
// or "\", else a drive prefix such as "C:", else nothing.
size_t FolderPartLength(std::string_view path) {
    const size_t sep = path.find_last_of("/\\");
    if (sep != std::string_view::npos) return sep + 1;
    if (HasDriveLetter(path)) return 2;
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

}  // namespace

bool DriveIsWritable(std::string_view path) {
    const std::string trimmed = TrimmedCopy(path);
    if (trimmed.empty()) return false;
    const std::string folder = native::ProbeFolder(trimmed);
    if (folder.empty()) return false;
    // Another program probing the same folder may take the free name first, or still be
    // removing its probe of that name (on Windows the probe goes to the shared root of the
    // drive, and a file being deleted refuses to be made anew): the name is looked for again a
    // number of times before the drive counts as refusing new files. Between attempts the
    // processor is left to the others, so that on a loaded machine (or under wine's file
    // server) their removals can end.
    for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
        const std::string probe = UniqueName(folder + kProbeName, NameTaken);
        if (native::CreateNewFile(probe)) {
            native::RemoveFile(probe);  // only the file made here is ever removed
            return true;
        }
        std::this_thread::yield();
    }
    return false;
}

bool ProbedInItself(std::string_view folder) {
    const std::string trimmed = TrimmedCopy(folder);
    return !trimmed.empty() && native::ProbeFolder(trimmed) == trimmed;
}

bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

std::string SafeFileName(std::string_view text) {
    static const CharSet kUnsafe = MakeCharSet(" */:?\\|");
    std::string name = TrimmedCopy(text);
    if (name.empty()) return "_";
    ReplaceChars(true, kUnsafe, '_', name);
    return name;
}

std::string UniqueFileName(std::string_view fileName) {
    return UniqueName(fileName, NameTaken);
}

std::string UniqueFileName(std::string_view fileName,
                           const std::function<bool(const std::string&)>& taken) {
    return UniqueName(fileName, taken);
}

int64_t FileSizeOf(std::string_view fileName) {
    return native::FileSize(fileName);
}

void ForceDirs(std::string_view folderPath) {
    // Each level from the top; runs of separators count as one, failures are passed over.
    const std::string path(folderPath);
    const char separators[] = {'/', native::Separator(), '\0'};
    auto isSeparator = [&](char c) { return c == '/' || c == native::Separator(); };
    size_t pos = 0;
    while (pos < path.size()) {
        while (pos < path.size() && isSeparator(path[pos])) ++pos;
        if (pos >= path.size()) break;
        size_t end = path.find_first_of(separators, pos);
        if (end == std::string::npos) end = path.size();
        native::MakeFolder(std::string_view(path).substr(0, end));
        pos = end;
    }
}

bool FileExists(std::string_view path) {
    return native::KindOf(path) == native::EntryKind::File;
}

bool FolderExists(std::string_view path) {
    return native::KindOf(path) == native::EntryKind::Folder;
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

bool ReadWholeFile(std::string_view path, std::string& bytes, size_t limit) {
    return native::ReadWholeFile(path, limit, bytes) == native::ReadStatus::Ok;
}

void WriteFileAtomically(std::string_view path, std::string_view bytes) {
    native::WriteFileReplacing(path, bytes);
}

bool IsTemporaryFileName(std::string_view name) {
    constexpr size_t kLetters = 6;
    const std::string_view marker = native::TemporaryMarker();
    if (name.size() < 2 + marker.size() + kLetters || name[0] != '.') return false;
    const size_t letters = name.size() - kLetters;
    if (name.substr(letters - marker.size(), marker.size()) != marker) return false;
    for (const char c : name.substr(letters)) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

int RemoveLeftoverTemporaryFiles(std::string_view folder, int64_t minAgeSeconds) {
    std::string base(folder);
    if (!base.empty() && base.back() != '/' && base.back() != native::Separator()) {
        base += native::Separator();
    }
    int removed = 0;
    for (const native::FolderEntry& entry : native::ListFolder(folder)) {
        if (entry.folder || !IsTemporaryFileName(entry.name)) continue;
        const std::string path = base + entry.name;
        // A younger one may belong to a write going on right now.
        if (native::SecondsSinceWritten(path) <= minAgeSeconds) continue;
        if (native::RemoveFile(path)) ++removed;
    }
    return removed;
}

}  // namespace kelv
