/*
 * Translates paths between the Windows form and the native one through a table of drive letters
 * and the folders they lead to. The constructor fills the table from the prefix's links, and both
 * directions only read it. ToNative walks down from a drive's folder part by part, taking the
 * spelling from the disk; ToWindows makes the path canonical and then looks for the drive whose
 * folder begins it. File calls are given UTF-8, while callers pass and receive Windows-1251.
 */
#include "platform/WinePaths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "support/Cp1251.h"
#include "support/Files.h"
#include "support/Text.h"

#ifdef _WIN32
// A Windows build starts the configurator itself, never through wine; these stand in for the
// calls of a system with links so that the module still builds.
#define lstat stat
static char* realpath(const char* path, char*) {
    // With a null buffer _fullpath allocates its result, as realpath does, so Canonical can free
    // either one the same way.
    return _fullpath(nullptr, path, 0);
}
#endif

namespace kelv {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

char LowerLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The parts between separators, "." dropped and ".." taking the part before it away (never
// above the top). `trailing` tells whether the path ended in a separator.
std::vector<std::string> NormalParts(std::string_view path, bool& trailing) {
    // Runs of separators yield no empty parts, and ".." is resolved by text alone, without regard
    // to links: "\a\\b\..\c" gives "a" and "c".
    std::vector<std::string> parts;
    trailing = !path.empty() && IsSeparator(path.back());
    size_t pos = 0;
    while (pos < path.size()) {
        while (pos < path.size() && IsSeparator(path[pos])) ++pos;
        size_t end = pos;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::string_view part = path.substr(pos, end - pos);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        pos = end;
    }
    return parts;
}

std::string JoinNative(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsFolder(const std::string& nativeUtf8) {
    struct stat st;
    return stat(nativeUtf8.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& nativeUtf8) {
    struct stat st;
    // lstat looks at the link itself, so a link whose target is gone still counts as an existing
    // name.
    return lstat(nativeUtf8.c_str(), &st) == 0;
}

std::optional<std::string> Canonical(const std::string& nativeUtf8) {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(nativeUtf8.c_str(), nullptr),
                                                     &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

// The entry of `folder` that `name` (Windows-1251) names: the same spelling when it exists,
// else the first in byte order that differs only in letter case. Nothing when none does.
std::optional<std::string> MatchEntry(const std::string& folder, const std::string& name) {
    const std::string exact = Cp1251ToUtf8(name);
    // An exact hit saves reading the folder and wins over entries that differ in case.
    if (Exists(JoinNative(folder, exact))) return exact;
    struct CloseDir {
        void operator()(DIR* d) const { closedir(d); }
    };
    std::unique_ptr<DIR, CloseDir> dir(opendir(folder.c_str()));
    if (!dir) return std::nullopt;
    std::string wanted = name;
    UpCaseRu(wanted);
    std::optional<std::string> best;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string entryName = entry->d_name;
        std::string folded = Utf8ToCp1251(entryName);
        UpCaseRu(folded);
        // readdir promises no order, so the smallest name is kept: for "readme" with "Readme" and
        // "README" present, the result is "README".
        if (folded == wanted && (!best || entryName < *best)) best = entryName;
    }
    return best;
}

std::string DefaultPrefix() {
    const char* home = std::getenv("HOME");
    std::string prefix = Utf8ToCp1251(home && *home ? home : "");
    return prefix + (prefix.empty() || prefix.back() != '/' ? "/" : "") + ".wine";
}

// A native path made absolute and canonical as far as it exists: the longest existing folder
// at its start resolved, the rest appended after "." and ".." are taken away.
std::string CanonicalAsFarAsItExists(const std::string& nativeUtf8) {
    bool trailing = false;
    const std::vector<std::string> parts = NormalParts(nativeUtf8, trailing);
    // Tries the whole path, then one part fewer each time: for "/a/b/new/x" with only "/a/b"
    // present, known goes 4, 3, 2, and "new" and "x" are appended to the resolved "/a/b".
    size_t known = parts.size();
    std::string base;
    for (;; --known) {
        std::string head = "/";
        for (size_t i = 0; i < known; ++i) head = JoinNative(head, parts[i]);
        if (const auto real = Canonical(head)) {
            base = *real;
            break;
        }
        // Ends the loop before the unsigned known would wrap below zero.
        if (known == 0) {
            base = "/";
            break;
        }
    }
    for (size_t i = known; i < parts.size(); ++i) base = JoinNative(base, parts[i]);
    if (trailing && base.back() != '/') base += '/';
    return base;
}

}  // namespace

WinePaths::WinePaths(std::string_view prefix) : prefix_(TrimmedCopy(prefix)) {
    if (prefix_.empty()) prefix_ = DefaultPrefix();
    while (prefix_.size() > 1 && prefix_.back() == '/') prefix_.pop_back();
    const std::string devices = Cp1251ToUtf8(prefix_) + "/dosdevices/";
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        // Dangling links and links to something other than a folder make no drive. Going from a to
        // z leaves drives_ in letter order, which decides ties in ToWindows.
        const auto target = Canonical(devices + letter + ":");
        if (target && IsFolder(*target)) drives_.push_back({letter, *target});
    }
}

const WinePaths::Drive* WinePaths::DriveOf(char letter) const {
    for (const Drive& drive : drives_) {
        if (drive.letter == LowerLetter(letter)) return &drive;
    }
    return nullptr;
}

std::optional<std::string> WinePaths::ToNative(std::string_view path) const {
    if (!HasDriveLetter(path)) {
        if (!path.empty() && path[0] == '/') return std::string(path);
        if (!path.empty() && path[0] == '\\') return std::nullopt;  // no drive to stand on
        std::string relative(path);
        for (char& c : relative) {
            if (c == '\\') c = '/';
        }
        return relative;
    }
    const Drive* drive = DriveOf(path[0]);
    if (!drive) return std::nullopt;
    bool trailing = false;
    const std::vector<std::string> parts = NormalParts(path.substr(2), trailing);
    std::string native = drive->target;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::optional<std::string> entry = MatchEntry(native, parts[i]);
        if (!entry && !last) return std::nullopt;
        // With c: at "/p/drive_c", "C:\GAMES\New.txt" becomes "/p/drive_c/Games/New.txt" when the
        // folder is spelled "Games" and no such file exists yet.
        native = JoinNative(native, entry ? *entry : Cp1251ToUtf8(parts[i]));
        if (!last && !IsFolder(native)) return std::nullopt;
    }
    // The top of a drive has no parts and gets its slash even when the path was written without
    // one.
    if ((trailing || parts.empty()) && native.back() != '/') native += '/';
    return Utf8ToCp1251(native);
}

std::optional<std::string> WinePaths::ToWindows(std::string_view path) const {
    if (HasDriveLetter(path)) return std::string(path);
    if (path.empty() || path[0] != '/') {
        std::string relative(path);
        for (char& c : relative) {
            if (c == '/') c = '\\';
        }
        return relative;
    }
    // Drive targets are canonical, so the path must be too before the two can be compared as text.
    const std::string native = CanonicalAsFarAsItExists(Cp1251ToUtf8(path));
    const Drive* best = nullptr;
    for (const Drive& drive : drives_) {
        const std::string& t = drive.target;
        // The character after the target must be a slash, so "/mnt/data" does not hold
        // "/mnt/database".
        const bool holds = t == "/" || native == t ||
                           (native.size() > t.size() && native.compare(0, t.size(), t) == 0 &&
                            native[t.size()] == '/');
        if (!holds) continue;
        // The longest target wins; of two equal ones z: (which maps "/"), else the first.
        if (!best || t.size() > best->target.size() ||
            (t.size() == best->target.size() && drive.letter == 'z'))
            best = &drive;
    }
    if (!best) return std::nullopt;
    std::string rest = best->target == "/" ? native : native.substr(best->target.size());
    for (char& c : rest) {
        if (c == '/') c = '\\';
    }
    // A path equal to the drive's target leaves nothing after the cut; the backslash makes it the
    // drive's top, as in "C:\".
    if (rest.empty() || rest[0] != '\\') rest.insert(rest.begin(), '\\');
    std::string windows;
    windows += static_cast<char>(best->letter - 'a' + 'A');
    windows += ':';
    return windows + Utf8ToCp1251(rest);
}

}  // namespace kelv
