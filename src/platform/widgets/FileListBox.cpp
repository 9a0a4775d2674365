#include "platform/widgets/FileListBox.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "platform/widgets/TextCodec.h"
#include "support/Cp1251.h"
#include "support/NativeFiles.h"
#include "support/Text.h"

namespace kelv {

namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

namespace {

// Whether `name` matches a mask of "*" and "?" wildcards made only of ASCII characters, letters
// without regard to case: one byte of a Windows-1251 name is one character.
bool MatchesAsciiWildcards(std::string_view name, std::string_view mask) {
    const auto same = [](char m, char n) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(m) == lower(n);
    };
    size_t n = 0, m = 0;
    size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && same(mask[m], name[n])))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

// The mask as a pattern, made once per reading of the folder; "*.*" matches every name. A mask
// of plain ASCII characters and wildcards is matched directly; any other goes through a
// regular expression.
class MaskPattern {
  public:
    explicit MaskPattern(const std::string& mask)
        : mask_(mask),
          all_(mask == "*.*" || mask == "*"),
          plain_(std::all_of(mask.begin(), mask.end(),
                             [](char c) {
                                 return static_cast<unsigned char>(c) < 0x80 && c != '[' &&
                                        c != ']' && c != '\\';
                             })),
          re_(all_ || plain_ ? QString()
                             : QRegularExpression::wildcardToRegularExpression(ToQt(mask)),
              QRegularExpression::CaseInsensitiveOption) {}
    bool Matches(const std::string& name) const {
        if (all_) return true;
        if (plain_) return MatchesAsciiWildcards(name, mask_);
        return re_.match(ToQt(name)).hasMatch();
    }

  private:
    std::string mask_;
    bool all_;
    bool plain_;
    QRegularExpression re_;
};

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
    return MaskPattern(mask).Matches(name);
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
    struct Entry {
        std::string key;  // the name in upper case: the sort key
        std::string name;
    };
    std::vector<Entry> entries;
    if (!folder_.empty()) {
        const MaskPattern pattern(mask_);
        // Every entry but a folder (or a link to one) is listed, as the program holds its
        // name: a character Windows-1251 lacks is "?".
        for (native::FolderEntry& entry : native::ListFolder(folder_)) {
            if (entry.folder || !pattern.Matches(entry.name)) continue;
            std::string key = entry.name;
            UpCaseRu(key);
            entries.push_back({std::move(key), std::move(entry.name)});
        }
    }
    // Without regard to letter case (Latin and Cyrillic), then by the bytes themselves.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    QStringList names;
    names.reserve(static_cast<qsizetype>(entries.size()));
    for (const Entry& entry : entries) names.push_back(ToQt(entry.name));
    addItems(names);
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
