#pragma once
// Running a built program as a child with extra environment, its standard output and error
// collected in files; waiting for it or for a file it writes, always with a bound.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace kelv::test {

class TempFolder;

// A copy of the built program in `folder` under `name`, executable by its owner.
std::string CopyProgram(const TempFolder& folder, const std::string& name);

// `stem` with this test process's id: tests running at the same time never meet each other's
// single-instance lock.
std::string UniqueName(const char* stem);

class ChildProcess {
  public:
    // Starts `program` with `args` in this process's environment changed by `env`: "NAME=value"
    // sets a variable, a bare "NAME" removes it. Output goes to files in `outputFolder`; with
    // `closedStdout` standard output is instead a pipe that nobody reads (its reading end is closed
    // at once). With `stdoutFile` (an existing file) standard output is appended to that file
    // instead (a test that must know the file before the child starts).
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, const std::string& outputFolder,
                 bool closedStdout = false, const std::string& stdoutFile = {});
    ~ChildProcess();  // kills a child still running

    void signal(int number);
    // The exit status, or -1 when it has not ended within `limit` (it is then killed), or
    // 128 + the signal that ended it.
    int wait(std::chrono::milliseconds limit = std::chrono::seconds(120));
    bool running();
    pid_t pid() const { return pid_; }

    std::string out() const;  // standard output so far
    std::string err() const;  // standard error so far

  private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string outPath_, errPath_;
};

// Polls until `path` exists and holds `needle` (any content when empty); false after `limit`.
bool WaitForFileContaining(const std::string& path, const std::string& needle,
                           std::chrono::milliseconds limit = std::chrono::seconds(120));

}  // namespace kelv::test
