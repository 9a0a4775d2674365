/*
 * Draws 16 by 16 icons with QPainter and hands them to tool buttons only when they are needed.
 * MakeGlyphButton sets the button up without an icon and attaches a GlyphOnShow filter; the
 * button's first show event makes the filter call GlyphIcon, set the result and remove itself.
 */
#include "platform/widgets/Glyphs.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <string>

#include "platform/widgets/TextCodec.h"

namespace kelv {

namespace {

// Gives a button its glyph when the button is first shown, before it is painted: the buttons
// of a page the user has not opened draw no pictures.
class GlyphOnShow : public QObject {
  public:
    // The button is the parent, so a filter whose button is never shown is deleted along with it.
    GlyphOnShow(QToolButton& button, Glyph glyph) : QObject(&button), glyph_(glyph) {
        button.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            static_cast<QToolButton*>(watched)->setIcon(GlyphIcon(glyph_));
            // Deletion is deferred because this object is still running its own eventFilter; with
            // the filter removed above, a later show does not draw the icon again.
            deleteLater();
        }
        // The show event is passed on, so the button still handles it itself.
        return false;
    }

  private:
    Glyph glyph_;
};

}  // namespace

QIcon GlyphIcon(Glyph glyph) {
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content, so it is cleared first; what the glyph leaves free stays
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (glyph) {
        case Glyph::New:  // a sheet with a folded corner
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}));
            p.drawPolyline(QPolygonF({{10, 1}, {10, 4}, {13, 4}}));
            break;
        case Glyph::Edit:  // a pencil over a sheet
            p.setPen(QPen(Qt::gray, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2, 2, 9, 12));
            p.setPen(QPen(QColor(160, 90, 0), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(6, 12), QPointF(14, 3));
            break;
        case Glyph::Save:  // a diskette
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(30, 60, 160));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 2, 8, 5));
            p.setBrush(Qt::lightGray);
            p.drawRect(QRectF(4, 10, 8, 4.5));
            break;
        case Glyph::Cancel:  // a red cross
            p.setPen(QPen(QColor(200, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3, 3), QPointF(13, 13));
            p.drawLine(QPointF(13, 3), QPointF(3, 13));
            break;
        case Glyph::ProgramFolder:  // a yellow folder
            p.setPen(QPen(QColor(120, 90, 0), 1));
            p.setBrush(QColor(240, 200, 60));
            p.drawPolygon(QPolygonF({{1, 4}, {6, 4}, {7, 6}, {15, 6}, {15, 14}, {1, 14}}));
            break;
    }
    // Painting ends before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

QToolButton* MakeGlyphButton(QWidget* parent, const char* objectName, Glyph glyph,
                             const std::string& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    new GlyphOnShow(*button, glyph);
    button->setAutoRaise(true);
    button->setToolTip(ToQt(hint));
    return button;
}

}  // namespace kelv
