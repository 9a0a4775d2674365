/*
 * Deletes a folder tree depth first, ignoring failures so that cleanup never fails a test by
 * itself. On Windows the path is first turned into an absolute prefixed one and then walked with
 * the Win32 calls; elsewhere the standard library does the work.
 */
#include "RemoveTree.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <filesystem>
#endif

namespace kelv::test {

#ifdef _WIN32
namespace {

std::wstring Wide(const std::string& utf8) {
    const int size = static_cast<int>(utf8.size());
    // The first call only measures. The explicit size leaves out the terminator, so the result has
    // none to trim.
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// The full path with the "\\?\" prefix, which alone reaches past 260 characters.
std::wstring LongPath(const std::string& utf8) {
    std::wstring path = Wide(utf8);
    // Windows does not normalise a prefixed path, so slashes and relative parts must be settled
    // before the prefix goes on.
    std::replace(path.begin(), path.end(), L'/', L'\\');
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    if (path.rfind(L"\\\\?\\", 0) == 0) return path;
    // The measuring call counts the terminating null and the filling call does not, hence the
    // resize to the second result.
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    return L"\\\\?\\" + full;
}

void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = folder + L"\\" + name;
            // DeleteFileW refuses a read-only file. The tests below use the attributes found by
            // the search, so this reset does not affect them.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                DeleteFileW(child.c_str());
            } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                RemoveDirectoryW(child.c_str());  // a link to a folder: the link alone
            } else {
                RemoveFolder(child);
            }
        } while (FindNextFileW(find, &entry));
        // The search handle is closed first, as an open one can keep the folder from being
        // removed.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

// The C++ library's remove_all cannot reach past 260 characters here and may not come back.
void RemoveTree(const std::string& path) {
    if (!path.empty()) RemoveFolder(LongPath(path));
}
#else
void RemoveTree(const std::string& path) {
    // The error_code overload reports failure here instead of throwing, which matters to callers
    // that are destructors.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
#endif

}  // namespace kelv::test
