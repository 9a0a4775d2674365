/*
 * Starts the configurator for one task and records the start in the task's profile and in the
 * protocol. LaunchTask drives the rest: it reads the profile, renews the three output paths in the
 * batch file, moves them off existing files, builds the command line, starts the process and only
 * then writes the launch date. The batch file is shared state: a step that changes a path writes
 * it back at once, so the file and the OutputPaths in memory stay in step. Under wine a path has
 * two forms, Windows for the configurator and native for this program's own file access.
 */
#include "scheduler/Launcher.h"

#include <cerrno>
#include <optional>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ProcessStart.h"
#include "platform/WinePaths.h"
#include "prm/PrmFile.h"
#include "scheduler/Protocol.h"
#include "scheduler/WineStart.h"
#include "support/CommandLineMask.h"
#include "support/Cp1251.h"
#include "support/FileError.h"
#include "support/Files.h"
#include "support/GeneratedNames.h"
#include "support/Text.h"
#include "tasks/TaskProfile.h"

namespace kelv {

namespace {

// Ties a key of the batch file to the OutputPaths field that holds its value, so that one loop can
// read, change and write back the three paths alike.
struct OutputKey {
    const char* section;
    const char* key;
    std::string OutputPaths::*member;
};

// In the order the launcher treats them: unload archive, copy archive, report file.
const OutputKey kOutputKeys[] = {
    {prm::kUnloadData, prm::kUnloadToFile, &OutputPaths::unload},
    {prm::kSaveData, prm::kSaveToFile, &OutputPaths::copy},
    {prm::kGeneral, prm::kOutput, &OutputPaths::report},
};

}  // namespace

OutputPaths ReadOutputPaths(const std::string& prmPath, IniFileState* state) {
    // `reads`, `values` and kOutputKeys share one index; the single IniReadStrs call makes the
    // paths and *state describe the same reading.
    IniRead reads[std::size(kOutputKeys)];
    for (size_t i = 0; i < std::size(kOutputKeys); ++i)
        reads[i] = {kOutputKeys[i].section, kOutputKeys[i].key, ""};
    std::string values[std::size(kOutputKeys)];
    IniReadStrs(prmPath, reads, values, state);
    OutputPaths paths;
    for (size_t i = 0; i < std::size(kOutputKeys); ++i)
        paths.*kOutputKeys[i].member = prm::FileNameFromValue(values[i]);
    return paths;
}

namespace {

OutputPaths RenewReadPaths(const std::string& prmPath, OutputPaths paths, bool insertDate,
                           const std::string& prefix, const std::string& dateText,
                           const WinePaths* wine) {
    // Under wine the configurator is given the Windows form of every path.
    auto windowsForm = [wine](const std::string& path) {
        if (!wine || path.empty()) return path;
        return wine->ToWindows(path).value_or(path);
    };
    // Without dated names a path is written only if its Windows form differs from the stored text,
    // so without wine this branch never touches the batch file.
    if (!insertDate) {
        for (const auto& k : kOutputKeys) {
            std::string& path = paths.*k.member;
            const std::string windows = windowsForm(path);
            if (windows == path) continue;
            path = windows;
            prm::WriteFileNameValue(prmPath, k.section, k.key, path);
        }
        return paths;
    }
    // These names must stand in the order of kOutputKeys, because the loop below pairs the two by
    // index.
    const std::string names[] = {UnloadArchiveFileName(prefix, dateText),
                                 CopyArchiveFileName(prefix, dateText),
                                 ConfigLogFileName(prefix, dateText)};
    for (size_t i = 0; i < 3; ++i) {
        const auto& k = kOutputKeys[i];
        std::string& path = paths.*k.member;
        // Only the folder of the old path survives, and the new name is joined to it directly,
        // with no separator added here. An empty stored path is not skipped: it becomes the bare
        // dated name.
        path = TrimmedCopy(windowsForm(FolderPart(path)) + names[i]);
        prm::WriteFileNameValue(prmPath, k.section, k.key, path);
    }
    return paths;
}

// `result` comes in by value with what LaunchTask has filled in so far, so the refusal still
// carries the paths and control mode if they were already set.
LaunchResult PathNotFound(LaunchResult result, const std::string& path) {
    result.outcome = LaunchOutcome::PathNotFound;
    result.unresolvedPath = path;
    return result;
}

}  // namespace

OutputPaths RenewOutputPaths(const std::string& prmPath, bool insertDate, const std::string& prefix,
                             const std::string& dateText, const WinePaths* wine) {
    // LaunchTask calls RenewReadPaths itself instead, since it has to look at the state of the
    // batch file between the reading and the first write.
    return RenewReadPaths(prmPath, ReadOutputPaths(prmPath), insertDate, prefix, dateText, wine);
}

void AvoidExistingOutputFiles(const std::string& prmPath, OutputPaths& paths,
                              const WinePaths* wine) {
    auto taken = [wine](const std::string& name) {
        // A name with no native form counts as free here; NativeOutputPaths is the step that
        // refuses it.
        const std::optional<std::string> native = wine ? wine->ToNative(name) : name;
        return native && FileExists(*native);
    };
    for (const auto& k : kOutputKeys) {
        std::string& path = paths.*k.member;
        if (path.empty() || !taken(path)) continue;
        // Under wine the candidates are names in the batch file's form, so the search needs
        // `taken` to look each one up as a native file.
        path = wine ? UniqueFileName(path, taken) : UniqueFileName(path);
        prm::WriteFileNameValue(prmPath, k.section, k.key, path);
    }
}

std::optional<OutputPaths> NativeOutputPaths(const OutputPaths& paths, const WinePaths* wine,
                                             std::string& unresolved) {
    if (!wine) return paths;
    OutputPaths native;
    for (const auto& k : kOutputKeys) {
        const std::string& path = paths.*k.member;
        // An empty path is no failure: its native field simply stays empty.
        if (path.empty()) continue;
        // A native path that no drive holds cannot be given to the configurator either.
        const std::optional<std::string> file =
            wine->ToWindows(path) ? wine->ToNative(path) : std::nullopt;
        if (!file) {
            unresolved = path;
            return std::nullopt;
        }
        native.*k.member = *file;
    }
    return native;
}

std::string BuildLaunchCommandLine(const std::string& configuratorPath,
                                   const std::string& initString, const std::string& prmPath) {
    // The quotes keep a path with spaces in one argument, while the init string goes in bare
    // because it may hold several. For example, C:\c.exe, /Dx and C:\t.prm give "C:\c.exe" CONFIG
    // /Dx /@"C:\t.prm".
    std::string line =
        "\"" + configuratorPath + "\" CONFIG " + initString + " /@\"" + prmPath + "\"";
    TrimSpaces(line);
    return line;
}

std::vector<std::string> LaunchBlockLines(const Moment& now, const std::string& lineText,
                                          const std::string& maskedCommandLine,
                                          const std::string& profilePath,
                                          const std::string& prmPath, const OutputPaths& paths,
                                          int32_t controlMode, const OutputPaths* watched) {
    const OutputPaths& w = watched ? *watched : paths;
    std::vector<std::string> lines = {
        Ru("======= <Запуск_процесса> ======="),
        Ru("Начало: ") + DateTimeStamp(now),
        "<<<   " + lineText + "   >>>",
        Ru("Строка инициализации 1С    : ") + maskedCommandLine,
        Ru("Настройка запуска в  файле : ") + profilePath,
        Ru("PRM-файл                   : ") + prmPath,
        Ru("Файл-архив выгрузки        : ") + paths.unload,
        Ru("Файл-архив копии           : ") + paths.copy,
        Ru("Файл-протокол 1С           : ") + paths.report,
        Ru("Режим контроля [") + std::to_string(controlMode) + "] :",
    };
    // Zero and negative modes share one line. A mode above 4 matches no branch, so its number
    // stands in the heading with nothing listed under it.
    if (controlMode <= 0)
        lines.push_back(Ru("    Без контроля"));
    else if (controlMode == 1)
        lines.push_back(Ru("    Файл НЕнулевой длины : ") + w.unload);
    else if (controlMode == 2)
        lines.push_back(Ru("    Файл НЕнулевой длины : ") + w.copy);
    else if (controlMode == 3)
        lines.push_back(Ru("    Один из файлов НЕнулевой длины : <") + w.unload + Ru(">  ИЛИ  <") +
                        w.copy + ">");
    else if (controlMode == 4)
        lines.push_back(Ru("    Оба файла НЕнулевой длины : <") + w.unload + Ru(">  И  <") +
                        w.copy + ">");
    lines.push_back(std::string(34, '.'));
    return lines;
}

ProcessSpec LaunchProcessSpec(const LaunchRequest& request, const std::string& commandLine) {
    return ConfiguratorProcess({request.wine, request.winePrefix}, commandLine);
}

// What can refuse the launch comes before the start, and the launch date is written only after it.
// A launch that fails therefore leaves the recorded date alone, though the batch file may already
// hold new output names.
LaunchResult LaunchTask(const LaunchRequest& request, Protocol& protocol, Dialogs& dialogs,
                        const StartProgram& start, LaunchReport report,
                        std::optional<Moment> dueAt) {
    const std::string launchDate = ShortDateText(dueAt ? *dueAt : Now());
    const std::string& profilePath = request.profilePath;
    const profile::LaunchSettings settings = profile::ReadLaunchSettings(profilePath);
    const std::string& initString = settings.initString;
    const std::string& prmPath = settings.prmFile;

    std::optional<WinePaths> winePaths;
    if (!request.wine.empty()) winePaths.emplace(request.winePrefix);
    const WinePaths* wine = winePaths ? &*winePaths : nullptr;

    LaunchResult result;
    // A file far larger than any profile or batch file is damaged: nothing of it is used.
    auto damaged = [&](const std::string& file) {
        result.outcome = LaunchOutcome::Damaged;
        result.damagedFile = file;
        return result;
    };
    if (settings.state == IniFileState::TooLarge) return damaged(profilePath);
    // The batch file as this program opens it, and as the configurator is given it.
    std::string prmNative = prmPath;
    std::string prmGiven = prmPath;
    if (wine && !prmPath.empty()) {
        // The path goes to native form and back, so whichever form the profile uses, this program
        // opens the native file and the configurator gets the Windows form.
        const std::optional<std::string> native = wine->ToNative(prmPath);
        if (!native) return PathNotFound(result, prmPath);
        prmNative = *native;
        const std::optional<std::string> given = wine->ToWindows(prmNative);
        if (!given) return PathNotFound(result, prmPath);
        prmGiven = *given;
    }
    IniFileState prmState = IniFileState::Missing;
    OutputPaths stored = ReadOutputPaths(prmNative, &prmState);
    // This check has to precede RenewReadPaths, which may write to the batch file.
    if (prmState == IniFileState::TooLarge) return damaged(prmPath);
    // The dated names take the current day, not that of `dueAt`: a task due at 23:59 and launched
    // at 00:01 is recorded under the first day, but its files bear the second.
    OutputPaths written = RenewReadPaths(prmNative, std::move(stored), settings.insertDate,
                                         settings.prefix, ShortDateText(Now()), wine);
    result.paths = written;
    result.controlMode = settings.controlMode;
    // The outcome is still the default NotConfigured here. The check follows the renewal, so a
    // task without a configurator path still gets its output names renewed and its control mode
    // reported.
    if (request.configuratorPath.empty() || prmPath.empty()) return result;
    std::optional<std::string> configuratorFile = request.configuratorPath;
    if (wine) {
        // The native form serves only the existence check before the start; the command line
        // carries the path as the request gives it.
        configuratorFile = wine->ToNative(request.configuratorPath);
        if (!configuratorFile) return PathNotFound(result, request.configuratorPath);
    }

    // The names must be final before NativeOutputPaths runs, or the caller would watch files other
    // than those the configurator is told to write.
    AvoidExistingOutputFiles(prmNative, written, wine);
    std::string unresolved;
    const std::optional<OutputPaths> watched = NativeOutputPaths(written, wine, unresolved);
    if (!watched) return PathNotFound(result, unresolved);
    result.paths = *watched;
    const std::string commandLine =
        BuildLaunchCommandLine(request.configuratorPath, initString, prmGiven);
    // This text is for the protocol only; the process itself is built from `commandLine` with the
    // same wine settings.
    const std::string startedLine =
        StartedCommandLine({request.wine, request.winePrefix}, commandLine);
    auto writeBlock = [&] {
        for (const auto& line : LaunchBlockLines(
                 Now(), request.lineText, MaskPasswordArguments(startedLine, SplitCommandLine),
                 profilePath, prmGiven, written, result.controlMode, &result.paths))
            protocol.Append(line);
        protocol.Save();
        dialogs.Beep(BeepKind::Ok);
    };
    const bool quiet = report == LaunchReport::QuietFailure;
    // A whole report is saved before the start, so the block is already in the protocol while the
    // program is being started. A quiet one waits until the start has succeeded.
    if (!quiet) writeBlock();

    // Wine itself would start and then fail on a configurator that is not there.
    const StartOutcome started = wine && !FileExists(*configuratorFile)
                                     ? StartOutcome{false, ENOENT, 0}
                                     : start(LaunchProcessSpec(request, commandLine));
    // A configurator missing under wine arrives here too, with ENOENT as its error code, just like
    // a start the system refused.
    if (!started.started) {
        if (!quiet) protocol.Append(Ru("Error !  Неудачный запуск 1С по системным причинам"));
        result.outcome = LaunchOutcome::StartFailed;
        result.errorCode = started.errorCode;
        return result;
    }
    if (quiet) writeBlock();
    result.outcome = LaunchOutcome::Started;
    result.processId = started.processId;
    // Set before the write, so that both returns with `dateNotRecorded` hand the caller the date
    // to keep.
    result.launchDate = launchDate;
    try {
        profile::WriteDateLastExec(profilePath, launchDate);
    } catch (const FileWriteError& error) {
        // The configurator runs: the task must not be started again that day, so the caller
        // keeps the date in memory and writes it again until it lands.
        result.dateNotRecorded = true;
        protocol.Append(Ru("Error !  ") + Utf8ToCp1251(error.what()));
        return result;
    }
    // A skipped write throws nothing, so only reading the date back shows whether it landed.
    if (profile::ReadDateLastExec(profilePath) != launchDate) {
        // The write was skipped (the profile's drive takes no new file).
        result.dateNotRecorded = true;
        protocol.Append(Ru("Error !  Флаг запуска не записан : ") + profilePath);
        return result;
    }
    // Appended after the block's Save, so this line reaches the daily file with a later save.
    protocol.Append(Ru("Флаг запуска установлен на : ") + launchDate);
    return result;
}

}  // namespace kelv
