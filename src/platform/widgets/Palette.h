#pragma once
// Colours the pages share.

#include <QColor>
#include <QWidget>

namespace kelv {

inline QColor Silver() {
    return QColor(192, 192, 192);
}

// Text of a disabled control that stays readable on silver.
inline QColor DisabledText() {
    return QColor(72, 72, 72);
}

// Gives an edit or a list the silver background; its text stays readable while disabled.
inline void MakeSilver(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, Silver());
    palette.setColor(QPalette::Disabled, QPalette::Text, DisabledText());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, DisabledText());
    widget.setPalette(palette);
}

}  // namespace kelv
