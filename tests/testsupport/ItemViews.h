#pragma once
// The lines of a list view as the user sees them: how many, the text and the check mark of
// each.

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QString>

namespace kelv::test {

inline int RowCount(const QAbstractItemView& list) {
    return list.model()->rowCount();
}

inline QModelIndex Row(const QAbstractItemView& list, int row) {
    return list.model()->index(row, 0);
}

inline QString RowText(const QAbstractItemView& list, int row) {
    return Row(list, row).data(Qt::DisplayRole).toString();
}

inline Qt::CheckState RowMark(const QAbstractItemView& list, int row) {
    return static_cast<Qt::CheckState>(Row(list, row).data(Qt::CheckStateRole).toInt());
}

}  // namespace kelv::test
