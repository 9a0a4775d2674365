#pragma once
// A single file that refuses writes although its folder accepts new files, for tests that run
// as root (root ignores file permissions): `body` runs in a forked child in which the file is a
// read-only bind mount of itself, inside a private mount namespace that goes away with the
// child. So the drive probe passes, and replacing or rewriting the file is refused.
//
// As with RunInReadOnlyFolder, the body cannot use EXPECT_*: it returns an exit code, 0 for
// "as expected". Returns false, with the reason in `why`, when no such mount can be made here
// (then the body has not run).

#include <functional>
#include <string>

namespace kelv::test {

bool RunWithReadOnlyFile(const std::string& file, const std::function<int()>& body, int& exitCode,
                         std::string* why = nullptr);

}  // namespace kelv::test
