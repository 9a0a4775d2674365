#include "scheduler/ui/TaskListModel.h"

#include <array>

#include "platform/widgets/TextCodec.h"

namespace kelv {

QString TaskLineToQt(const std::string& bytes) {
    static const std::array<char16_t, 256> kChars = [] {
        std::array<char16_t, 256> chars{};
        for (int b = 0; b < 256; ++b) {
            const QString one = ToQt(std::string(1, static_cast<char>(b)));
            chars[static_cast<size_t>(b)] = one.size() == 1 ? one[0].unicode() : 0;
        }
        return chars;
    }();
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const char16_t u = kChars[static_cast<unsigned char>(c)];
        if (u == 0 && c != '\0') return ToQt(bytes);
        *out++ = QChar(u);
    }
    return text;
}

void TaskListModel::SetLines(std::vector<std::string> texts) {
    beginResetModel();
    texts_ = std::move(texts);
    checks_.assign(texts_.size(), static_cast<uint8_t>(Qt::Unchecked));
    endResetModel();
}

QString TaskListModel::Text(int row) const {
    return TaskLineToQt(Bytes(row));
}

Qt::CheckState TaskListModel::CheckState(int row) const {
    return static_cast<Qt::CheckState>(checks_[static_cast<size_t>(row)]);
}

void TaskListModel::SetCheckState(int row, Qt::CheckState state) {
    uint8_t& mark = checks_[static_cast<size_t>(row)];
    if (mark == static_cast<uint8_t>(state)) return;
    mark = static_cast<uint8_t>(state);
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

bool TaskListModel::HasRow(const QModelIndex& index) const {
    return index.isValid() && !index.parent().isValid() && index.column() == 0 &&
           index.row() >= 0 && index.row() < Count();
}

int TaskListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    if (!HasRow(index)) return QVariant();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return Text(index.row());
        case Qt::CheckStateRole:
            return static_cast<int>(CheckState(index.row()));
        default:
            return QVariant();
    }
}

bool TaskListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The user ticks or clears a mark; the texts are the program's own.
    if (!HasRow(index) || role != Qt::CheckStateRole) return false;
    const int state = value.toInt();
    if (state < Qt::Unchecked || state > Qt::Checked) return false;
    SetCheckState(index.row(), static_cast<Qt::CheckState>(state));
    return true;
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex& index) const {
    if (!HasRow(index)) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
           Qt::ItemIsDragEnabled;
}

}  // namespace kelv
