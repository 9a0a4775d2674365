#include "app/HeadlessScreen.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kelv {
namespace {

constexpr const char* kPlainPlatform = "offscreen";

}  // namespace

std::string HeadlessScreen::Description(int width, int height) {
    return "{\"synchronousWindowSystemEvents\": false, \"windowFrameMargins\": false, "
           "\"screens\": [{\"name\": \"Headless\", \"x\": 0, \"y\": 0, \"width\": " +
           std::to_string(width) + ", \"height\": " + std::to_string(height) +
           ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
}

HeadlessScreen::HeadlessScreen(int width, int height) {
    setenv("QT_QPA_PLATFORM", kPlainPlatform, 1);
    // The platform's arguments are separated by colons, so the file's name can hold none: a
    // path of /proc rather than one of the toolkit's resources.
    const int fd = memfd_create("kelvadrun-headless-screen", MFD_CLOEXEC);
    if (fd < 0) return;
    const std::string text = Description(width, height);
    // A memory file takes a write this small whole.
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        close(fd);
        return;
    }
    fd_ = fd;
    const std::string platform =
        std::string(kPlainPlatform) + ":configfile=/proc/self/fd/" + std::to_string(fd);
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

HeadlessScreen::~HeadlessScreen() {
    if (fd_ >= 0) close(fd_);
    setenv("QT_QPA_PLATFORM", kPlainPlatform, 1);
}

}  // namespace kelv
