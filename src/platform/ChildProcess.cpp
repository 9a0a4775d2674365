// The children handed over to be reaped later, kept the same way on every system; reaping and
// signalling one child are in ChildProcessPosix.cpp and ProcessStartWin32.cpp.

#include "platform/ChildProcess.h"

#include <algorithm>
#include <vector>

namespace kelv {
namespace {

std::vector<int64_t>& LeftChildren() {
    static std::vector<int64_t> children;
    return children;
}

}  // namespace

void ReapLater(int64_t processId) {
    if (processId <= 0) return;
    if (ReapChild(processId)) return;
    LeftChildren().push_back(processId);
}

void ReapLeftChildren() {
    auto& children = LeftChildren();
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](int64_t pid) { return ReapChild(pid).has_value(); }),
                   children.end());
}

std::size_t LeftChildCount() {
    return LeftChildren().size();
}

}  // namespace kelv
