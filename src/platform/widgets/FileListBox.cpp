#include "platform/widgets/FileListBox.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

#include "platform/TextCodec.h"
#include "support/Cp1251.h"

namespace kelv {

namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

namespace {

// The mask as a pattern, made once per reading of the folder; "*.*" matches every name.
class MaskPattern {
  public:
    explicit MaskPattern(const std::string& mask)
        : all_(mask == "*.*" || mask == "*"),
          re_(all_ ? QString() : QRegularExpression::wildcardToRegularExpression(ToQt(mask)),
              QRegularExpression::CaseInsensitiveOption) {}
    bool Matches(const QString& name) const { return all_ || re_.match(name).hasMatch(); }

  private:
    bool all_;
    QRegularExpression re_;
};

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
    return MaskPattern(mask).Matches(ToQt(name));
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        if (!programmatic_) emit userSelected();
    });
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && !programmatic_) emit userSelected();
}

void FileListBox::SetFolder(const std::string& folder) {
    folder_ = WithSlash(folder);
    Refresh();
}

void FileListBox::SetMask(const std::string& mask) {
    mask_ = mask;
    Refresh();
}

void FileListBox::Refresh() {
    programmatic_ = true;
    clear();
    std::vector<QString> names;
    if (!folder_.empty()) {
        QDir dir(QString::fromStdString(Cp1251ToUtf8(folder_)));
        const QStringList entries =
            dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
        const MaskPattern pattern(mask_);
        for (const QString& entry : entries) {
            // Shown as the program holds it: a character Windows-1251 lacks becomes "?".
            const QString name = ToQt(Utf8ToCp1251(entry.toStdString()));
            if (pattern.Matches(name)) names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString& name : names) addItem(name);
    programmatic_ = false;
}

std::vector<std::string> FileListBox::FileNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i) out.push_back(FromQt(item(i)->text()));
    return out;
}

std::string FileListBox::SelectedPath() const {
    const QListWidgetItem* selected = currentItem();
    if (!selected || !selected->isSelected()) return {};
    return folder_ + FromQt(selected->text());
}

bool FileListBox::SelectFile(const std::string& fullPath) {
    const size_t slash = fullPath.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    if (WithSlash(folder) != folder_) SetFolder(folder);
    programmatic_ = true;
    bool found = false;
    for (int i = 0; i < count(); ++i) {
        if (FromQt(item(i)->text()) == name) {
            setCurrentRow(i);
            item(i)->setSelected(true);
            found = true;
            break;
        }
    }
    if (!found) setCurrentRow(-1);
    programmatic_ = false;
    return found;
}

}  // namespace kelv
