#pragma once

#include <string>
#include <string_view>

namespace kelv {

// The command line with the value of every /P switch outside double quotes shown as "****".
std::string MaskPasswordSwitches(std::string_view commandLine);

}  // namespace kelv
