#pragma once
// The two forms of a path when the configurator runs under wine: native (what this program
// opens, sizes and renames) and Windows (what the configurator is given and what batch files
// hold). Drive letters come from the links in the prefix's dosdevices/ folder; the rest of a
// Windows path is matched against the native folders without regard to letter case, as wine
// does. This is the one place that knows about drive letters. Texts are Windows-1251.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelv {

class WinePaths {
  public:
    // `prefix`: the wine prefix folder, native; empty stands for wine's default $HOME/.wine.
    // The drive links are read once, here.
    explicit WinePaths(std::string_view prefix);

    // A path with a drive letter as the native path it stands for: "." and ".." taken away
    // (never above the drive's top), each folder matched ignoring case, the last part matched
    // when such a file exists and kept as written when it does not yet; a trailing separator
    // kept. Nothing when the letter has no link or a folder on the way does not exist, and for
    // "\\server\share" or "\folder" paths. A native path ("/...") comes back as it is, a
    // relative one with "/" for "\".
    std::optional<std::string> ToNative(std::string_view path) const;

    // A native path as the Windows path of the drive whose target holds it, the longest
    // target winning ("/" for z: holds everything); nothing when no drive holds it. A path with
    // a drive letter comes back as it is, a relative one with "\" for "/".
    std::optional<std::string> ToWindows(std::string_view path) const;

    // The prefix folder in use, native, without a trailing "/".
    const std::string& Prefix() const { return prefix_; }

  private:
    struct Drive {
        char letter;         // lower case
        std::string target;  // canonical native folder, UTF-8; "/" or no trailing "/"
    };
    const Drive* DriveOf(char letter) const;

    std::string prefix_;  // Windows-1251
    std::vector<Drive> drives_;
};

}  // namespace kelv
