#pragma once
// The folder list, as a directory list box shows it: the chain of folders from the root down
// to the current one, each indented one step further and with an open folder, the current one
// in bold and selected; then the subfolders of the current folder, one step further in, with
// closed folders. A double click or Enter on an entry goes to that folder. Folders are
// Windows-1251 texts ending in "/".

#include <QListWidget>
#include <string>
#include <vector>

namespace kelv {

// One folder of the chain from the root down to a folder.
struct ChainFolder {
    std::string name;  // "/" for the root
    std::string path;  // ends in "/"
};

// The chain of `folder` (ending in "/"): "/a/b/" gives "/", "a" (/a/) and "b" (/a/b/).
std::vector<ChainFolder> FolderChain(const std::string& folder);

class FolderListBox : public QListWidget {
    Q_OBJECT
  public:
    // Entries carry their folder's path, their depth and their kind in these roles.
    static constexpr int kPathRole = Qt::UserRole;
    static constexpr int kLevelRole = Qt::UserRole + 1;
    static constexpr int kKindRole = Qt::UserRole + 2;
    enum class Kind { Chain, Current, Subfolder };

    explicit FolderListBox(QWidget* parent = nullptr);

    // Goes to the folder and reports the change (also when it is the same folder); false, and
    // nothing changes, when the folder cannot be entered.
    bool SetFolder(const std::string& folder);
    const std::string& Folder() const { return folder_; }

    // The folder an entry stands for, and how far it is indented.
    static std::string PathOf(const QListWidgetItem& item);
    static int LevelOf(const QListWidgetItem& item);
    static Kind KindOf(const QListWidgetItem& item);

  signals:
    void folderChanged();

  protected:
    // Keeps the current folder in the middle when the list gets another size.
    void resizeEvent(QResizeEvent* event) override;

  private:
    void CentreCurrent();
    void Enter(QListWidgetItem* item);
    void AddEntry(const QString& name, const std::string& path, int level, Kind kind);

    std::string folder_;
};

}  // namespace kelv
