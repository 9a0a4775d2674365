#pragma once
// Colours the pages share.

#include <QColor>
#include <QWidget>

namespace kelv {

inline QColor Silver() {
    return QColor(192, 192, 192);
}

// Gives an edit or a list the silver background.
inline void MakeSilver(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, Silver());
    widget.setPalette(palette);
}

}  // namespace kelv
