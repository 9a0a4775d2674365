#pragma once
// A list of the files of one folder whose names match a mask ("*.ini"), sorted by name without
// regard to letter case. It reads the folder when it is pointed at one and when its mask
// changes. Folder and names are Windows-1251 texts; the folder always ends in "/".

#include <QListWidget>
#include <string>
#include <vector>

namespace kelv {

class FileListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit FileListBox(QWidget* parent = nullptr);

    void SetFolder(const std::string& folder);
    const std::string& Folder() const { return folder_; }
    void SetMask(const std::string& mask);
    const std::string& Mask() const { return mask_; }
    // Reads the folder again.
    void Refresh();

    std::vector<std::string> FileNames() const;
    // Folder + the selected name, or empty when nothing is selected.
    std::string SelectedPath() const;
    // Points the list at the file's folder and selects the file; false when it is not listed.
    bool SelectFile(const std::string& fullPath);

  signals:
    // The user selected an entry (click or keyboard); not sent for changes by the program.
    void userSelected();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::string folder_;
    std::string mask_ = "*.*";
    bool programmatic_ = false;
};

// Whether a file name matches a mask of "*" and "?" wildcards, without regard to letter case;
// "*.*" matches every name.
bool MatchesMask(const std::string& name, const std::string& mask);

}  // namespace kelv
