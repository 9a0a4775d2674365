/*
 * Chooses the folder for the program's files. ProcessProgramFolderSources gathers the candidates
 * from the process, and ResolveProgramFolder tries them in order: the option, KELVADRUN_FOLDER,
 * the executable's own folder if it is writable, then a data folder under XDG_DATA_HOME or the
 * home folder. The first that applies is final: when Settle refuses it, the result carries an
 * error and no later candidate is tried. Paths are handled as UTF-8 until Settle, which returns
 * them in Windows-1251.
 */
#include "app/ProgramFolder.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/Cp1251.h"

namespace kelv {
namespace {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = EnvironmentValue("HOME");
    if (!home.empty()) return home;
    // Without HOME, the user database supplies the folder of the real user id.
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Absolute, without "." and ".." parts, ending in "/".
std::string AbsoluteFolder(const std::string& path, const std::string& workingFolder) {
    std::filesystem::path p(path);
    if (p.is_relative()) p = std::filesystem::path(workingFolder) / p;
    // This works on the text alone, so the folder need not exist and links are not followed:
    // "../data" with the working folder "/srv/app" gives "/srv/data/".
    return WithSlash(p.lexically_normal().string());
}

bool HoldsInWindows1251(const std::string& utf8) {
    // A character that the code page lacks does not survive the round trip, and the converted path
    // would then name another folder.
    return Cp1251ToUtf8(Utf8ToCp1251(utf8)) == utf8;
}

std::string Reason(int error) {
    return " (" + Utf8ToCp1251(std::strerror(error)) + ")";
}

std::string SourceNote(ProgramFolderSource source) {
    switch (source) {
        case ProgramFolderSource::Option:
            return " (--folder)";
        case ProgramFolderSource::Environment:
            return " (KELVADRUN_FOLDER)";
        case ProgramFolderSource::Executable:
        case ProgramFolderSource::DataHome:
            break;
    }
    return {};
}

// Makes `folder` and the folders above it that are missing, each with mode 0700; 0 or the
// error number of the step that failed.
int MakeFolders(const std::string& folder) {
    std::string prefix;
    // Stops at each slash after the first character and at the end: "/a/b" makes "/a", then
    // "/a/b". Empty text makes nothing and returns 0.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        prefix = folder.substr(0, at);
        if (mkdir(prefix.c_str(), 0700) == 0) continue;
        // Saved at once, because the stat below can overwrite errno.
        const int error = errno;
        struct stat info {};
        if (error == EEXIST && stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        // Here EEXIST means that something other than a folder holds the name, so the message says
        // "not a directory" rather than "file exists".
        return error == EEXIST ? ENOTDIR : error;
    }
    return 0;
}

bool IsWritableFolder(const std::string& folder) {
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           access(folder.c_str(), W_OK | X_OK) == 0;
}

ProgramFolder Failure(ProgramFolderSource source, std::string message) {
    ProgramFolder result;
    result.source = source;
    // The note tells the user which setting to correct; folders the program picks by itself get
    // none.
    result.error = std::move(message) + SourceNote(source);
    return result;
}

// Checks (and with Make, makes) the folder the rules chose.
ProgramFolder Settle(const std::string& folder, ProgramFolderSource source, ProgramFolderUse use) {
    if (!HoldsInWindows1251(folder))
        return Failure(source,
                       Ru("Имя папки программы содержит знаки вне кодировки Windows-1251 : ") +
                           Utf8ToCp1251(folder));
    const std::string shown = Utf8ToCp1251(folder);
    if (use == ProgramFolderUse::Make) {
        // The closing slash is cut so that the last folder is not tried twice; for "/" this leaves
        // empty text, and nothing is made.
        if (const int error = MakeFolders(folder.substr(0, folder.size() - 1)); error != 0)
            return Failure(source, Ru("Папку программы нельзя создать : ") + shown + Reason(error));
        // A folder that already existed may still refuse writing. With Find, the folder is neither
        // made nor tested here.
        if (access(folder.c_str(), W_OK | X_OK) != 0)
            return Failure(source,
                           Ru("В папку программы нельзя писать : ") + shown + Reason(errno));
    }
    ProgramFolder result;
    result.path = shown;
    result.source = source;
    return result;
}

// The running executable's absolute path (UTF-8), from /proc/self/exe.
std::string RunningExecutablePath() {
    char buffer[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    // readlink adds no closing zero, so the length sets the end. On failure the path is empty, and
    // ResolveProgramFolder skips the executable's folder.
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

}  // namespace

ProgramFolderSources ProcessProgramFolderSources(std::optional<std::string> option) {
    ProgramFolderSources sources;
    sources.option = std::move(option);
    sources.environment = EnvironmentValue("KELVADRUN_FOLDER");
    sources.executablePath = RunningExecutablePath();
    sources.dataHome = EnvironmentValue("XDG_DATA_HOME");
    sources.home = HomeFolder();
    std::error_code error;
    // With an error code passed in, a working folder that no longer exists gives an empty path
    // instead of an exception.
    sources.workingFolder = std::filesystem::current_path(error).string();
    return sources;
}

ProgramFolder ResolveProgramFolder(const ProgramFolderSources& sources, ProgramFolderUse use) {
    // An option given as empty text is an error, whereas an empty KELVADRUN_FOLDER counts as not
    // set.
    if (sources.option) {
        if (sources.option->empty())
            return Failure(ProgramFolderSource::Option, Ru("Имя папки программы пусто"));
        return Settle(AbsoluteFolder(*sources.option, sources.workingFolder),
                      ProgramFolderSource::Option, use);
    }
    if (!sources.environment.empty())
        return Settle(AbsoluteFolder(sources.environment, sources.workingFolder),
                      ProgramFolderSource::Environment, use);

    const size_t slash = sources.executablePath.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = sources.executablePath.substr(0, slash + 1);
        // Find is enough whatever `use` says, since the folder has just been found to exist and be
        // writable.
        if (IsWritableFolder(folder))
            return Settle(folder, ProgramFolderSource::Executable, ProgramFolderUse::Find);
    }

    std::string base = sources.dataHome;
    // A relative XDG_DATA_HOME is ignored just like an empty one, and the home folder must be
    // absolute too.
    if (base.empty() || base.front() != '/') {
        if (sources.home.empty() || sources.home.front() != '/')
            return Failure(ProgramFolderSource::DataHome,
                           Ru("Нет папки для файлов программы: ни XDG_DATA_HOME, ни HOME не "
                              "заданы"));
        base = WithSlash(sources.home) + ".local/share";
    }
    // The base is absolute by now, so the "/" given as working folder has no effect. A home of
    // "/home/u" leads to "/home/u/.local/share/kelvadrun/".
    return Settle(AbsoluteFolder(WithSlash(base) + "kelvadrun", "/"), ProgramFolderSource::DataHome,
                  use);
}

}  // namespace kelv
