#pragma once

#include <string_view>

namespace kelv {

enum class InstanceLock { Acquired, AlreadyRunning, Failed };

// Takes the per-user lock named after the executable's file name; it is held until the
// process ends, also when it is killed.
InstanceLock AcquireInstanceLock(std::string_view executableFileName);

}  // namespace kelv
