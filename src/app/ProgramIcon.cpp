/*
 * Paints the icon's picture at whatever pixel size is asked for and collects six such renderings
 * into one icon. Each size is drawn afresh from the same shapes, so small icons are not shrunken
 * copies of a large one.
 */
#include "app/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kelv {

QImage DrawProgramIcon(int size, QColor background) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a grid of 64 units.
    p.scale(size / 64.0, size / 64.0);

    // A clock face: the weekly schedule.
    QLinearGradient face(0, 0, 64, 64);
    face.setColorAt(0, QColor(0x3A, 0x6E, 0xD8));
    face.setColorAt(1, QColor(0x10, 0x2A, 0x70));
    p.setPen(QPen(QColor(0x08, 0x18, 0x40), 2));
    p.setBrush(face);
    p.drawEllipse(QRectF(4, 4, 56, 56));
    p.setPen(QPen(Qt::white, 2));
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(32, 32);
        p.rotate(i * 30);
        // Strokes start at radius 24 and run inwards: i = 0, 3, 6 and 9 end at 19 (5 units long),
        // the other eight at 22 (2 units).
        p.drawLine(QPointF(0, -24), QPointF(0, i % 3 == 0 ? -19 : -22));
        p.restore();
    }
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 32), QPointF(32, 15));
    p.drawLine(QPointF(32, 32), QPointF(44, 38));

    // A run arrow in the lower right corner.
    QPainterPath arrow;
    arrow.moveTo(38, 42);
    arrow.lineTo(60, 52);
    arrow.lineTo(38, 62);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0x60, 0x10, 0x10), 1.5));
    p.setBrush(QColor(0xE0, 0x30, 0x20));
    p.drawPath(arrow);
    // Painting is finished before the image is handed out, so no painter is still active on it.
    p.end();
    return image;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(size)));
    return icon;
}

}  // namespace kelv
