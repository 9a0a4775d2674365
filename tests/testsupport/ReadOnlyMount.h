#pragma once
// Refused writes for tests that run as root (root ignores file permissions, so only a
// read-only mount refuses it).
//
//   int code = 0;
//   std::string why;
//   if (!RunInReadOnlyFolder(folder.path(), [&] { return SaveSomething() ? 1 : 0; }, code, &why))
//       GTEST_SKIP() << why;
//   EXPECT_EQ(code, 0);
//
// `body` runs in a forked child in which `folder` (an existing UTF-8 path) is a read-only bind
// mount of itself, inside a private mount namespace: nothing outside the child ever sees the
// mount, and it goes away with the child. The child gets a private mount namespace with
// unshare(CLONE_NEWNS) when the process may mount (root, as in CI), else inside a new user
// namespace (unshare(CLONE_NEWUSER | CLONE_NEWNS), mapping the caller's own uid and gid).
// The body cannot use EXPECT_* (its failures would stay in the child): it returns an exit code
// instead, 0 for "as expected", and the caller checks it. Anything the body writes outside the
// folder (files elsewhere) is visible to the parent as usual.
//
// Returns false, with the reason in `why`, when no read-only mount can be made here (then the
// body has not run); true when the body ran, with its return value in `exitCode` (or 128 + the
// signal number when it was killed by a signal).

#include <functional>
#include <string>

namespace kelv::test {

bool RunInReadOnlyFolder(const std::string& folder, const std::function<int()>& body, int& exitCode,
                         std::string* why = nullptr);

}  // namespace kelv::test
