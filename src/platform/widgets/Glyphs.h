#pragma once
// The small pictures of the pages' tool buttons, drawn in code.

#include <QIcon>
#include <QString>
#include <string>

class QToolButton;
class QWidget;

namespace kelv {

enum class Glyph { New, Edit, Save, Cancel, ProgramFolder };

QIcon GlyphIcon(Glyph glyph);
// A tool button with a glyph and a hint (Windows-1251), named for look-up. The glyph is drawn
// when the button is first shown.
QToolButton* MakeGlyphButton(QWidget* parent, const char* objectName, Glyph glyph,
                             const std::string& hint);

}  // namespace kelv
