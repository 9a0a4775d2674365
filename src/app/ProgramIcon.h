#pragma once
// The program's icon: a clock face (the weekly schedule) with a run arrow. One drawing serves
// the window, the icons of the desktop menu (tools/icon writes them as PNG at build time) and
// the picture of the About box.

#include <QColor>
#include <QIcon>
#include <QImage>

namespace kelv {

// The icon drawn `size` pixels square on `background` (transparent by default).
QImage DrawProgramIcon(int size, QColor background = Qt::transparent);

// The window's icon, in the sizes a window manager asks for.
QIcon ProgramIcon();

}  // namespace kelv
