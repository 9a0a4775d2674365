// The locks of one running copy on Windows: a named mutex per executable name in the user's
// session, and a lock file in the program folder, locked with LockFileEx. Both are held
// through handles that stay open for the life of the process; Windows releases them when it
// ends, however it ends.

#include <cwctype>
#include <string>

#include "platform/SingleInstance.h"
#include "support/Cp1251.h"
#include "support/Files.h"
#include "support/WindowsApi.h"

namespace kelv {
namespace {

// The pid is written at the start of the file; the lock covers a byte far beyond it, so that
// others can still read who holds the lock.
constexpr DWORD kLockOffset = 0x40000000;

bool LockHandle(HANDLE file) {
    OVERLAPPED at{};
    at.Offset = kLockOffset;
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

void UnlockHandle(HANDLE file) {
    OVERLAPPED at{};
    at.Offset = kLockOffset;
    UnlockFileEx(file, 0, 1, 0, &at);
}

int64_t HolderOf(HANDLE file) {
    char text[32] = {};
    DWORD got = 0;
    OVERLAPPED at{};
    if (!ReadFile(file, text, sizeof text - 1, &got, &at) || got == 0) return 0;
    char* end = nullptr;
    const long long pid = std::strtoll(text, &end, 10);
    return pid > 0 && (*end == '\n' || *end == '\0') ? pid : 0;
}

HANDLE OpenLockFile(const std::string& path) {
    return CreateFileW(Cp1251ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

InstanceLock LockFileAt(const std::string& path, LockDetail* detail) {
    if (detail) detail->lockFile = Cp1251ToUtf8(path);
    const HANDLE file = OpenLockFile(path);
    if (file == INVALID_HANDLE_VALUE) return InstanceLock::Failed;
    if (!LockHandle(file)) {
        const DWORD error = GetLastError();
        if (detail) detail->holderPid = HolderOf(file);
        CloseHandle(file);
        return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING
                   ? InstanceLock::AlreadyRunning
                   : InstanceLock::Failed;
    }
    const std::string pid = std::to_string(GetCurrentProcessId()) + "\n";
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    DWORD written = 0;
    WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
    // The handle stays open: the lock lasts as long as the process.
    return InstanceLock::Acquired;
}

std::string LockName(std::string_view executableFileName) {
    std::string name = FileNamePart(executableFileName);
    if (name.empty() || name == "." || name == "..") name = "kelvadrun";
    return name;
}

}  // namespace

std::string NameLockFolder() {
    // The name lock is a mutex of the session, not a file.
    return std::string();
}

InstanceLock AcquireInstanceLockIn(const std::string& folder, std::string_view executableFileName,
                                   LockDetail* detail) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '\\';
    return LockFileAt(base + LockName(executableFileName) + ".lock", detail);
}

InstanceLock AcquireInstanceLock(std::string_view executableFileName, LockDetail* detail) {
    // Names of kernel objects compare with letter case; file names on Windows do not.
    std::wstring executable = Cp1251ToWide(LockName(executableFileName));
    for (wchar_t& c : executable) c = static_cast<wchar_t>(std::towlower(c));
    const std::wstring name = L"Local\\Kelvadrun-" + executable;
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex) return InstanceLock::Failed;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        if (detail) detail->lockFile = Cp1251ToUtf8(LockName(executableFileName));
        return InstanceLock::AlreadyRunning;
    }
    // The handle stays open for the life of the process.
    return InstanceLock::Acquired;
}

InstanceLock AcquireFolderLock(std::string_view programDir, LockDetail* detail) {
    return LockFileAt(std::string(programDir) + kFolderLockFileName, detail);
}

bool ProgramFolderIsLocked(std::string_view programDir) {
    const std::string path = std::string(programDir) + kFolderLockFileName;
    const HANDLE file = CreateFileW(Cp1251ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool locked = !LockHandle(file);
    if (!locked) UnlockHandle(file);
    CloseHandle(file);
    return locked;
}

}  // namespace kelv
