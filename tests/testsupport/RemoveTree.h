#pragma once
// Removes a test's folder with everything in it, however deep.

#include <string>

namespace kelv::test {

// `path` is UTF-8, with or without a separator at the end. Whatever cannot be removed stays.
void RemoveTree(const std::string& path);

}  // namespace kelv::test
