#pragma once
// The lines of ListTask and their check marks. The texts stay Windows-1251 bytes; a line is
// turned into a QString only when the list asks for it (the lines it paints, the one it
// measures), so that a refresh of thousands of lines makes no item and converts no text. The
// lines read and behave as the items of a QListWidget would: text for the display and edit
// roles, the mark as an int, enabled, selectable, checkable by the user and draggable.

#include <QAbstractListModel>
#include <cstdint>
#include <string>
#include <vector>

namespace kelv {

class TaskListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces every line (Windows-1251 texts), all unmarked.
    void SetLines(std::vector<std::string> texts);

    int Count() const { return static_cast<int>(texts_.size()); }
    const std::string& Bytes(int row) const { return texts_[static_cast<size_t>(row)]; }
    QString Text(int row) const;
    Qt::CheckState CheckState(int row) const;
    void SetCheckState(int row, Qt::CheckState state);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    bool HasRow(const QModelIndex& index) const;

    std::vector<std::string> texts_;
    std::vector<uint8_t> checks_;  // Qt::CheckState of each line
};

// ToQt for the many lines of the list: the bytes looked up in a table of what ToQt makes of
// each byte, so that no line goes through the converter. A byte that ToQt does not make into
// one character sends its line the general way.
QString TaskLineToQt(const std::string& bytes);

}  // namespace kelv
