#include "platform/widgets/FolderListBox.h"

#include <QDir>
#include <algorithm>
#include <vector>

#include "platform/widgets/TextCodec.h"
#include "support/Cp1251.h"
#include "support/Files.h"

namespace kelv {

namespace {

// The parent of a folder ending in "/": "/a/b/" gives "/a/"; "/" stays "/".
std::string ParentFolder(const std::string& folder) {
    if (folder.size() <= 1) return folder;
    const size_t slash = folder.find_last_of('/', folder.size() - 2);
    return slash == std::string::npos ? folder : folder.substr(0, slash + 1);
}

}  // namespace

FolderListBox::FolderListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this, &FolderListBox::Enter);
}

bool FolderListBox::SetFolder(const std::string& folder) {
    std::string target = folder;
    if (target.empty() || target.back() != '/') target += '/';
    if (!FolderExists(target)) return false;
    QDir dir(QString::fromStdString(Cp1251ToUtf8(target)));
    if (!dir.isReadable()) return false;
    folder_ = target;
    clear();
    if (folder_ != "/") addItem(QStringLiteral(".."));
    std::vector<QString> names;
    for (const QString& entry :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort))
        names.push_back(ToQt(Utf8ToCp1251(entry.toStdString())));
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString& name : names) addItem(name);
    setToolTip(ToQt(folder_));
    emit folderChanged();
    return true;
}

void FolderListBox::Enter(QListWidgetItem* item) {
    if (!item) return;
    const std::string name = FromQt(item->text());
    SetFolder(name == ".." ? ParentFolder(folder_) : folder_ + name + "/");
}

}  // namespace kelv
