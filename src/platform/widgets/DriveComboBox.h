#pragma once
// The drive box: on this system the mounted volumes, each by its mount point (Windows-1251,
// ending in "/").

#include <QComboBox>
#include <string>
#include <vector>

namespace kelv {

class DriveComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    // Reads the mounted volumes again, keeping the selection when it is still mounted.
    void ReadVolumes();
    // The mount point selected, or empty.
    std::string Drive() const;
    // Selects the volume that holds the path (the longest mount point above it); reports a
    // change when the selection moves.
    void SetDriveOf(const std::string& path);

    // Reads the volumes afresh before it opens, so a volume mounted since shows up.
    void showPopup() override;

  signals:
    // The user or the program selected another volume.
    void driveChanged();
};

// Mount points of the real file systems listed in a mounts table (the /proc/self/mounts form),
// with "/" always among them; sorted, each ending in "/".
std::vector<std::string> MountPointsOf(const std::string& mountsTable);

}  // namespace kelv
