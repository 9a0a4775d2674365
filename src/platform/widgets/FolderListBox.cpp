/*
 * Fills a list with the folders around one folder and lets the user walk through them. SetFolder
 * checks the target, then rebuilds every row: FolderChain supplies the ancestors, and AddEntry
 * stores each row's path, level and kind in item data roles. IndentDelegate reads the level to
 * shift the drawing, CentreCurrent reads the kind to scroll, and Enter reads the path and feeds it
 * back to SetFolder. folderChanged goes out last, when folder_ and the rows already agree.
 */
#include "platform/widgets/FolderListBox.h"

#include <QDir>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/widgets/TextCodec.h"
#include "support/Cp1251.h"
#include "support/Files.h"

namespace kelv {

namespace {

// Keeps a Windows-1251 path byte for byte in the item data, with no decoding on the way to PathOf.
QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Draws each entry moved right by its depth; the selection covers the entry, not the indent.
class IndentDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem moved = option;
        moved.rect.adjust(Indent(option, index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, moved, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += Indent(option, index);
        return size;
    }

  private:
    static int Indent(const QStyleOptionViewItem& option, const QModelIndex& index) {
        const int step = option.fontMetrics.averageCharWidth() * 2;
        return index.data(FolderListBox::kLevelRole).toInt() * step;
    }
};

}  // namespace

// Cuts the path at each slash. For "/a/b/", start 1 finds the slash at 2 and gives "a" with "/a/";
// start 3 finds the one at 4 and gives "b" with "/a/b/". The root is put in beforehand, so even an
// empty text yields one entry.
std::vector<ChainFolder> FolderChain(const std::string& folder) {
    std::vector<ChainFolder> chain{{"/", "/"}};
    size_t start = 1;
    while (start < folder.size()) {
        const size_t slash = folder.find('/', start);
        const size_t end = slash == std::string::npos ? folder.size() : slash;
        // Two slashes in a row give an empty piece, which gets no entry.
        if (end > start)
            chain.push_back({folder.substr(start, end - start), folder.substr(0, end) + "/"});
        start = end + 1;
    }
    return chain;
}

FolderListBox::FolderListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new IndentDelegate(this));
    connect(this, &QListWidget::itemActivated, this, &FolderListBox::Enter);
}

bool FolderListBox::SetFolder(const std::string& folder) {
    std::string target = folder;
    if (target.empty() || target.back() != '/') target += '/';
    // Both checks come before folder_ and the rows are touched, so a refused folder leaves the
    // list as it was and sends no signal.
    if (!FolderExists(target)) return false;
    QDir dir(QString::fromStdString(Cp1251ToUtf8(target)));
    if (!dir.isReadable()) return false;
    folder_ = target;
    clear();

    const std::vector<ChainFolder> chain = FolderChain(folder_);
    const int depth = static_cast<int>(chain.size());
    for (int level = 0; level < depth; ++level) {
        const ChainFolder& link = chain[static_cast<size_t>(level)];
        AddEntry(ToQt(link.name), link.path, level,
                 level + 1 == depth ? Kind::Current : Kind::Chain);
    }
    // The rows were added to an emptied list in chain order, so the current folder is at row depth
    // - 1: row 2 for "/a/b/".
    setCurrentRow(depth - 1);

    std::vector<QString> names;
    for (const QString& entry :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort))
        names.push_back(ToQt(Utf8ToCp1251(entry.toStdString())));
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names equal but for case fall back to an exact comparison, which puts "Abc" before "abc"
        // instead of leaving their order open.
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString& name : names)
        AddEntry(name, folder_ + FromQt(name) + "/", depth, Kind::Subfolder);
    CentreCurrent();
    setToolTip(ToQt(folder_));
    emit folderChanged();
    return true;
}

void FolderListBox::CentreCurrent() {
    // The current folder in the middle: the chain above it, its subfolders below.
    for (int row = 0; row < count(); ++row)
        if (KindOf(*item(row)) == Kind::Current)
            scrollToItem(item(row), QAbstractItemView::PositionAtCenter);
}

void FolderListBox::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    CentreCurrent();
}

void FolderListBox::AddEntry(const QString& name, const std::string& path, int level, Kind kind) {
    auto* item = new QListWidgetItem(name, this);
    item->setData(kPathRole, Bytes(path));
    item->setData(kLevelRole, level);
    item->setData(kKindRole, static_cast<int>(kind));
    item->setIcon(style()->standardIcon(kind == Kind::Subfolder ? QStyle::SP_DirClosedIcon
                                                                : QStyle::SP_DirOpenIcon));
    if (kind == Kind::Current) {
        QFont bold = font();
        bold.setBold(true);
        item->setFont(bold);
    }
}

std::string FolderListBox::PathOf(const QListWidgetItem& item) {
    return item.data(kPathRole).toByteArray().toStdString();
}

int FolderListBox::LevelOf(const QListWidgetItem& item) {
    return item.data(kLevelRole).toInt();
}

FolderListBox::Kind FolderListBox::KindOf(const QListWidgetItem& item) {
    return static_cast<Kind>(item.data(kKindRole).toInt());
}

void FolderListBox::Enter(QListWidgetItem* item) {
    if (!item) return;
    // PathOf returns a copy, which matters because SetFolder clears the list and so deletes this
    // item while it runs.
    SetFolder(PathOf(*item));
}

}  // namespace kelv
