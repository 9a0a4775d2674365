#pragma once
// The end of a waited run: recognised from the sizes of its archives, never from its process.

#include <cstdint>
#include <string>
#include <vector>

namespace kelv {

// True when the run counts as ended under `controlMode` (1 unload archive, 2 copy archive,
// 3 either, 4 and above both, each with a size above zero). The end-of-wait lines go to
// `lines`; a check that returns false adds nothing.
bool RunHasEnded(int32_t controlMode, std::string unloadFile, std::string copyFile,
                 std::vector<std::string>& lines);

}  // namespace kelv
