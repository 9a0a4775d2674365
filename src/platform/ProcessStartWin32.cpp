// Starting and keeping children on Windows: CreateProcessW on a command line built from the
// arguments by the quoting rules SplitCommandLine reads, so the child's own parser gives back
// exactly those arguments; the child gets a process group of its own. The handle of every
// child is kept until it is reaped, so its exit code stays known after it has ended.

#include <algorithm>
#include <cwctype>
#include <map>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/ProcessStart.h"
#include "support/WindowsApi.h"

namespace kelv {
namespace {

// One argument as the Windows parser reads it back: in double quotes when it is empty or
// holds a blank, a tab or a quote; a quote escaped by a backslash, and the backslashes before
// a quote (or before the closing quote) doubled.
void AppendQuoted(const std::wstring& argument, std::wstring& line) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') backslashes = backslashes * 2 + 1;
        line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// The program's own environment with `changes` added or replaced (names without regard to
// case, as Windows compares them), as the block CreateProcessW takes.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& changes) {
    auto upper = [](std::wstring s) {
        for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
        return s;
    };
    std::map<std::wstring, std::wstring> entries;  // upper-case name -> "Name=value"
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
            const std::wstring entry = p;
            const size_t equals = entry.find(L'=', 1);
            if (equals != std::wstring::npos) entries[upper(entry.substr(0, equals))] = entry;
        }
        FreeEnvironmentStringsW(block);
    }
    for (const auto& [name, value] : changes) {
        const std::wstring wideName = Cp1251ToWide(name);
        entries[upper(wideName)] = wideName + L"=" + Cp1251ToWide(value);
    }
    std::wstring out;
    for (const auto& entry : entries) {
        out += entry.second;
        out += L'\0';
    }
    out += L'\0';
    return out;
}

std::map<int64_t, HANDLE>& Children() {
    static std::map<int64_t, HANDLE> children;
    return children;
}

}  // namespace

StartOutcome StartProcess(const ProcessSpec& spec) {
    if (spec.arguments.empty() || spec.arguments[0].empty()) {
        return {false, static_cast<int>(ERROR_FILE_NOT_FOUND), 0};
    }
    std::wstring commandLine;
    for (const std::string& argument : spec.arguments) {
        if (!commandLine.empty()) commandLine += L' ';
        AppendQuoted(Cp1251ToWide(argument), commandLine);
    }
    const std::wstring program = Cp1251ToWide(spec.arguments[0]);
    std::wstring environment;
    if (!spec.environment.empty()) environment = EnvironmentBlock(spec.environment);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The program is looked up as Windows does when its name holds no folder.
    const bool hasFolder = program.find_first_of(L"\\/:") != std::wstring::npos;
    if (!CreateProcessW(hasFolder ? program.c_str() : nullptr, commandLine.data(), nullptr, nullptr,
                        FALSE, CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT,
                        environment.empty() ? nullptr : environment.data(), nullptr, &startup,
                        &info)) {
        return {false, static_cast<int>(GetLastError()), 0};
    }
    CloseHandle(info.hThread);
    const int64_t id = static_cast<int64_t>(info.dwProcessId);
    Children()[id] = info.hProcess;
    return {true, 0, id};
}

std::optional<ExitStatus> ReapChild(int64_t processId) {
    auto& children = Children();
    const auto found = children.find(processId);
    if (found == children.end()) return ExitStatus{-1, 0};
    if (WaitForSingleObject(found->second, 0) == WAIT_TIMEOUT) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(found->second, &code);
    CloseHandle(found->second);
    children.erase(found);
    return ExitStatus{static_cast<int>(code), 0};
}

bool SignalProcessGroup(int64_t processId, int signal) {
    const auto found = Children().find(processId);
    if (found == Children().end()) return false;
    if (WaitForSingleObject(found->second, 0) != WAIT_TIMEOUT) return false;
    // Windows has no signals for other programs: any signal but 0 ends the child.
    if (signal != 0) TerminateProcess(found->second, 128 + static_cast<UINT>(signal));
    return true;
}

}  // namespace kelv
