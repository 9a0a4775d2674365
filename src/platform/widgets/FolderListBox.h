#pragma once
// The folder list: ".." and the subfolders of the current folder; a double click or Enter on
// an entry goes into it. The folder is a Windows-1251 text ending in "/".

#include <QListWidget>
#include <string>

namespace kelv {

class FolderListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit FolderListBox(QWidget* parent = nullptr);

    // Goes to the folder and reports the change (also when it is the same folder); false, and
    // nothing changes, when the folder cannot be entered.
    bool SetFolder(const std::string& folder);
    const std::string& Folder() const { return folder_; }

  signals:
    void folderChanged();

  private:
    void Enter(QListWidgetItem* item);

    std::string folder_;
};

}  // namespace kelv
