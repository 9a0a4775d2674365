/*
 * Offers the mounted volumes in a combo box, filled from the kernel's mounts table. MountPointsOf
 * turns the table's text into a sorted list, and ReadVolumes puts that list into the box at
 * construction, before the popup opens and before SetDriveOf searches it. Refilling is silent;
 * driveChanged follows from index changes made outside it.
 */
#include "platform/widgets/DriveComboBox.h"

#include <QFile>
#include <algorithm>
#include <set>
#include <string_view>

#include "platform/widgets/TextCodec.h"
#include "support/Cp1251.h"
#include "support/Text.h"

namespace kelv {

namespace {

// Kernel file systems that hold no user files.
bool IsPseudoFileSystem(const std::string& type) {
    static const std::set<std::string> pseudo = {
        "proc",    "sysfs",       "devpts", "cgroup",     "cgroup2",  "mqueue",    "debugfs",
        "tracefs", "securityfs",  "pstore", "bpf",        "configfs", "fusectl",   "hugetlbfs",
        "autofs",  "binfmt_misc", "nsfs",   "rpc_pipefs", "efivarfs", "selinuxfs", "devtmpfs",
    };
    return pseudo.count(type) > 0;
}

// "\040" and the like of the mounts table back to their characters.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash, or it is copied as it stands. "my\040disk"
        // becomes "my disk", since octal 040 is 32, the space.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(),
                            [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

}  // namespace

std::vector<std::string> MountPointsOf(const std::string& mountsTable) {
    // Without streams: the window makes this box, and a stream would set up the C++ locales
    // for it alone.
    static const CharSet kBlanks = MakeCharSet(" \t");
    // The set sorts the points and merges a folder mounted over more than once into one entry.
    std::set<std::string> points = {"/"};
    std::string_view rest = mountsTable;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        std::string point, type;
        if (!TryExtractWord(kBlanks, line, 2, point) || !TryExtractWord(kBlanks, line, 3, type))
            continue;
        if (IsPseudoFileSystem(type)) continue;
        // Decoded only after the line is split, since a blank inside a mount point would otherwise
        // break it into two words.
        point = Unescape(point);
        if (point.empty() || point[0] != '/') continue;
        if (point.back() != '/') point += '/';
        points.insert(point);
    }
    return {points.begin(), points.end()};
}

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    ReadVolumes();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { emit driveChanged(); });
}

void DriveComboBox::ReadVolumes() {
    const std::string kept = Drive();
    std::string table;
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (mounts.open(QIODevice::ReadOnly)) table = mounts.readAll().toStdString();
    // clear and addItem move the current index, which would emit driveChanged during the refill.
    // The selection has to be read before this, while the old items are there.
    const QSignalBlocker blocker(this);
    clear();
    for (const std::string& point : MountPointsOf(table)) addItem(ToQt(Utf8ToCp1251(point)));
    const int index = findText(ToQt(kept));
    // Index 0 is "/", which sorts before the longer mount points, so a volume that is gone falls
    // back to the root.
    setCurrentIndex(index >= 0 ? index : 0);
}

void DriveComboBox::showPopup() {
    ReadVolumes();
    QComboBox::showPopup();
}

std::string DriveComboBox::Drive() const {
    return currentIndex() < 0 ? std::string() : FromQt(currentText());
}

void DriveComboBox::SetDriveOf(const std::string& path) {
    ReadVolumes();
    int best = -1;
    size_t bestLength = 0;
    std::string folder = path;
    // The closing slash lets "/media/usb" match the point "/media/usb/" but keeps "/media/usb2"
    // from matching it.
    if (folder.empty() || folder.back() != '/') folder += '/';
    for (int i = 0; i < count(); ++i) {
        const std::string point = FromQt(itemText(i));
        if (folder.compare(0, point.size(), point) == 0 && point.size() >= bestLength) {
            best = i;
            bestLength = point.size();
        }
    }
    // A relative path matches no mount point and leaves the selection alone.
    if (best >= 0) setCurrentIndex(best);
}

}  // namespace kelv
