#pragma once
// A read-only mount for tests that drive widgets, made in the calling thread only: the thread
// moves into a private mount namespace of its own in which `path` (a file or a folder, UTF-8)
// is a read-only bind mount of itself, and returns to the process's namespace when the object
// goes. The test body runs in the test itself (no fork), so a toolkit with threads of its own
// is safe and EXPECT_* work. Threads that were running before never see the mount (one
// started by this thread meanwhile stays in it; the tests write from their own thread only).
//
//   ReadOnlyMountHere readOnly(folder / "TASK/Buh.ini");
//   if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
//
// Needs the right to make mounts (root, as in CI); elsewhere ok() is false with the reason.
// A read-only file keeps the drive probe of its folder passing, so writes to it are refused;
// a read-only folder makes the probe fail, so writes into it are skipped.

#include <string>

namespace kelv::test {

class ReadOnlyMountHere {
  public:
    explicit ReadOnlyMountHere(const std::string& path);
    ~ReadOnlyMountHere();
    ReadOnlyMountHere(const ReadOnlyMountHere&) = delete;
    ReadOnlyMountHere& operator=(const ReadOnlyMountHere&) = delete;

    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }

  private:
    int home_ = -1;  // the namespace to go back to
    bool moved_ = false;
    std::string why_;
};

}  // namespace kelv::test
