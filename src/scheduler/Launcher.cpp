#include "scheduler/Launcher.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ProcessStart.h"
#include "prm/PrmFile.h"
#include "scheduler/Protocol.h"
#include "support/CommandLineMask.h"
#include "support/Cp1251.h"
#include "support/FileError.h"
#include "support/Files.h"
#include "support/GeneratedNames.h"
#include "support/Text.h"
#include "tasks/TaskProfile.h"

namespace kelv {

namespace {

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
                           const std::string& prefix, const std::string& dateText) {
    if (!insertDate) return paths;
    const std::string names[] = {UnloadArchiveFileName(prefix, dateText),
                                 CopyArchiveFileName(prefix, dateText),
                                 ConfigLogFileName(prefix, dateText)};
    for (size_t i = 0; i < 3; ++i) {
        const auto& k = kOutputKeys[i];
        std::string& path = paths.*k.member;
        path = TrimmedCopy(FolderPart(path) + names[i]);
        prm::WriteFileNameValue(prmPath, k.section, k.key, path);
    }
    return paths;
}

}  // namespace

OutputPaths RenewOutputPaths(const std::string& prmPath, bool insertDate, const std::string& prefix,
                             const std::string& dateText) {
    return RenewReadPaths(prmPath, ReadOutputPaths(prmPath), insertDate, prefix, dateText);
}

void AvoidExistingOutputFiles(const std::string& prmPath, OutputPaths& paths) {
    for (const auto& k : kOutputKeys) {
        std::string& path = paths.*k.member;
        if (path.empty() || !FileExists(path)) continue;
        path = UniqueFileName(path);
        prm::WriteFileNameValue(prmPath, k.section, k.key, path);
    }
}

std::string BuildLaunchCommandLine(const std::string& configuratorPath,
                                   const std::string& initString, const std::string& prmPath) {
    std::string line =
        "\"" + configuratorPath + "\" CONFIG " + initString + " /@\"" + prmPath + "\"";
    TrimSpaces(line);
    return line;
}

std::vector<std::string> LaunchBlockLines(const Moment& now, const std::string& lineText,
                                          const std::string& maskedCommandLine,
                                          const std::string& profilePath,
                                          const std::string& prmPath, const OutputPaths& paths,
                                          int32_t controlMode) {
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
    if (controlMode <= 0)
        lines.push_back(Ru("    Без контроля"));
    else if (controlMode == 1)
        lines.push_back(Ru("    Файл НЕнулевой длины : ") + paths.unload);
    else if (controlMode == 2)
        lines.push_back(Ru("    Файл НЕнулевой длины : ") + paths.copy);
    else if (controlMode == 3)
        lines.push_back(Ru("    Один из файлов НЕнулевой длины : <") + paths.unload +
                        Ru(">  ИЛИ  <") + paths.copy + ">");
    else if (controlMode == 4)
        lines.push_back(Ru("    Оба файла НЕнулевой длины : <") + paths.unload + Ru(">  И  <") +
                        paths.copy + ">");
    lines.push_back(std::string(34, '.'));
    return lines;
}

ProcessSpec LaunchProcessSpec(const LaunchRequest& /*request*/, const std::string& commandLine) {
    return ProcessSpec{SplitCommandLine(commandLine), {}};
}

LaunchResult LaunchTask(const LaunchRequest& request, Protocol& protocol, Dialogs& dialogs,
                        const StartProgram& start) {
    const std::string& profilePath = request.profilePath;
    const profile::LaunchSettings settings = profile::ReadLaunchSettings(profilePath);
    const std::string& initString = settings.initString;
    const std::string& prmPath = settings.prmFile;

    LaunchResult result;
    IniFileState prmState = IniFileState::Missing;
    OutputPaths stored = ReadOutputPaths(prmPath, &prmState);
    // A file far larger than any profile or batch file is damaged: nothing of it is used.
    if (settings.state == IniFileState::TooLarge || prmState == IniFileState::TooLarge) {
        result.outcome = LaunchOutcome::Damaged;
        result.damagedFile = settings.state == IniFileState::TooLarge ? profilePath : prmPath;
        return result;
    }
    result.paths = RenewReadPaths(prmPath, std::move(stored), settings.insertDate, settings.prefix,
                                  ShortDateText(Now()));
    result.controlMode = settings.controlMode;
    if (request.configuratorPath.empty() || prmPath.empty()) return result;

    AvoidExistingOutputFiles(prmPath, result.paths);
    const std::string commandLine =
        BuildLaunchCommandLine(request.configuratorPath, initString, prmPath);
    for (const auto& line : LaunchBlockLines(
             Now(), request.lineText, MaskPasswordArguments(commandLine, SplitCommandLine),
             profilePath, prmPath, result.paths, result.controlMode))
        protocol.Append(line);
    protocol.Save();
    dialogs.Beep(BeepKind::Ok);

    const StartOutcome started = start(LaunchProcessSpec(request, commandLine));
    if (!started.started) {
        protocol.Append(Ru("Error !  Неудачный запуск 1С по системным причинам"));
        result.outcome = LaunchOutcome::StartFailed;
        result.errorCode = started.errorCode;
        return result;
    }
    result.outcome = LaunchOutcome::Started;
    result.processId = started.processId;
    const std::string today = ShortDateText(Now());
    try {
        profile::WriteDateLastExec(profilePath, today);
    } catch (const FileWriteError& error) {
        // The configurator runs: the task must not be started again today, so the caller
        // keeps the start in memory instead.
        result.dateNotRecorded = true;
        protocol.Append(Ru("Error !  ") + Utf8ToCp1251(error.what()));
        return result;
    }
    if (profile::ReadDateLastExec(profilePath) != today) {
        // The write was skipped (the profile's drive takes no new file).
        result.dateNotRecorded = true;
        protocol.Append(Ru("Error !  Флаг запуска не записан : ") + profilePath);
        return result;
    }
    protocol.Append(Ru("Флаг запуска установлен на : ") + today);
    return result;
}

}  // namespace kelv
