#pragma once
// The launch of a due task: fresh names for the three output files of its batch file, the
// command line, the launch block of the protocol, the start and the record of the start.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProcessStart.h"
#include "support/DateTime.h"
#include "support/Ini.h"

namespace kelv {

class Protocol;
class Dialogs;
class WinePaths;

struct OutputPaths {
    std::string unload;  // UnloadToFile of [UnloadData]
    std::string copy;    // SaveToFile of [SaveData]
    std::string report;  // Output of [GENERAL]
};

// The three paths of the batch file as stored, at one reading; what the file was in *state.
OutputPaths ReadOutputPaths(const std::string& prmPath, IniFileState* state = nullptr);
// The three paths of the batch file, as it holds them. With dated names each gets the dated
// name of `prefix` and `dateText` in the folder of its old path and is written back; otherwise
// they are read. Under wine (`wine` set) a path is read in either form and written back in
// Windows form: a Windows folder part stays as it was, a native one is given its Windows form;
// a native path that has no Windows form is left as it is (NativeOutputPaths reports it).
OutputPaths RenewOutputPaths(const std::string& prmPath, bool insertDate, const std::string& prefix,
                             const std::string& dateText, const WinePaths* wine = nullptr);
// Each path that names an existing file gets the next free "-N" name, written back; under
// wine the names are those of the batch file, looked up as their native files.
void AvoidExistingOutputFiles(const std::string& prmPath, OutputPaths& paths,
                              const WinePaths* wine = nullptr);
// The native files of the batch file's paths: the paths themselves without wine. Under wine,
// nothing when a path does not resolve or has no Windows form, and `unresolved` names it.
std::optional<OutputPaths> NativeOutputPaths(const OutputPaths& paths, const WinePaths* wine,
                                             std::string& unresolved);

// "configurator" CONFIG <init string> /@"batch file", trimmed; never cut short.
std::string BuildLaunchCommandLine(const std::string& configuratorPath,
                                   const std::string& initString, const std::string& prmPath);

// The launch block; `maskedCommandLine` already has its /P values masked. The mode line names
// the `watched` files (under wine their native forms), or `paths` when none are given.
std::vector<std::string> LaunchBlockLines(const Moment& now, const std::string& lineText,
                                          const std::string& maskedCommandLine,
                                          const std::string& profilePath,
                                          const std::string& prmPath, const OutputPaths& paths,
                                          int32_t controlMode,
                                          const OutputPaths* watched = nullptr);

enum class LaunchOutcome {
    NotConfigured,  // no configurator path or no batch file: nothing started, nothing logged
    StartFailed,    // the launch block and the error line are in the protocol
    Damaged,        // the profile or its batch file is too large to be one: nothing started
    PathNotFound,   // under wine a path of the task has no native file: `unresolvedPath`
    Started,        // DateLastExec written, the start flag line in the protocol
};

struct LaunchRequest {
    std::string configuratorPath;  // trimmed
    std::string profilePath;
    std::string lineText;    // the task's line in the list
    std::string wine;        // the wine program; empty: the configurator is started natively
    std::string winePrefix;  // empty: wine's own default
};

struct LaunchResult {
    LaunchOutcome outcome = LaunchOutcome::NotConfigured;
    int32_t controlMode = 0;
    OutputPaths paths;             // native: what the end-of-run wait watches
    std::string unresolvedPath;    // PathNotFound: the path, as the task names it
    bool dateNotRecorded = false;  // started, but DateLastExec did not reach the profile
    std::string launchDate;        // Started: the DateLastExec recorded or to be recorded
    int64_t processId = 0;         // the started configurator (0: none, or not known)
    int errorCode = 0;             // the system's error number of a failed start
    std::string damagedFile;       // Damaged: the file refused
};

// Starts a program; the outcome carries the child to watch.
using StartProgram = std::function<StartOutcome(const ProcessSpec&)>;

// What is started for a launch: the one place that turns the command line into a program and
// its arguments (under wine: wine, then the configurator, and WINEPREFIX).
ProcessSpec LaunchProcessSpec(const LaunchRequest& request, const std::string& commandLine);

// How much of a launch reaches the protocol. A start that failed before is retried without a
// flood: with QuietFailure the launch block is written only once the configurator has started,
// and a failed start writes nothing (the caller says so now and then).
enum class LaunchReport { Whole, QuietFailure };

// LaunchTask without the controls of the page: the caller marks the line and enters the wait.
// A refused write of the batch file throws FileWriteError (see Ini.h); a refused DateLastExec
// after the start is a protocol line and `dateNotRecorded`. The date recorded is the date of
// `dueAt`, the scan that found the task due (by default the moment the launch begins), so that
// a launch that takes past midnight is recorded under the day it was due.
LaunchResult LaunchTask(const LaunchRequest& request, Protocol& protocol, Dialogs& dialogs,
                        const StartProgram& start, LaunchReport report = LaunchReport::Whole,
                        std::optional<Moment> dueAt = std::nullopt);

}  // namespace kelv
