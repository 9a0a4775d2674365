#include "scheduler/ui/Gauge.h"

#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <algorithm>

namespace kelv {
namespace {

// Beyond the end of the bar on either side: its rounded end, its edge line, antialiasing.
constexpr int kStripMargin = 8;

}  // namespace

QRect Gauge::Groove() const {
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this);
}

int Gauge::WidthIn(const QRect& groove, int value) const {
    const qint64 span = qint64(maximum()) - minimum();
    if (span <= 0) return 0;
    const qint64 done = std::clamp<qint64>(qint64(value) - minimum(), 0, span);
    return static_cast<int>(done * groove.width() / span);
}

int Gauge::DrawnWidth(int value) const {
    return WidthIn(Groove(), value);
}

void Gauge::StepTo(int value) {
    // The groove does not depend on the value: it is asked of the style once per step.
    const QRect groove = Groove();
    const int before = WidthIn(groove, this->value());
    // The toolkit's own repaint of the whole bar is held back; the strip is asked for below.
    const bool held = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setValue(value);
    setAttribute(Qt::WA_UpdatesDisabled, held);
    const int after = WidthIn(groove, this->value());
    if (before == after) return;

    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    int left = groove.left() + std::min(before, after) - kStripMargin;
    int right = groove.left() + std::max(before, after) + kStripMargin;
    if (mirrored) {
        left = groove.right() - std::max(before, after) - kStripMargin;
        right = groove.right() - std::min(before, after) + kStripMargin;
    }
    const QRect strip = QRect(QPoint(left, 0), QPoint(right, height() - 1)).intersected(rect());
    if (background_.isNull() || !isVisible() || !updatesEnabled()) {
        update(strip);
        return;
    }
    // What lies under the bar is known from its last whole paint: the strip is painted over
    // it alone, and the group box and the notebook behind it are left as they are.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    strip_ = strip;
    repaint(strip);
    strip_ = QRect();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void Gauge::paintEvent(QPaintEvent* event) {
    if (strip_.isValid()) {
        QPainter painter(this);
        const qreal ratio = background_.devicePixelRatio();
        painter.drawImage(QRectF(strip_), background_,
                          QRectF(QPointF(strip_.topLeft()) * ratio, QSizeF(strip_.size()) * ratio));
    } else if (event->rect() == rect()) {
        KeepBackground();
    }
    QProgressBar::paintEvent(event);
}

void Gauge::KeepBackground() {
    background_ = QImage();
    QPainter probe(this);
    QPaintDevice* device = probe.paintEngine() ? probe.paintEngine()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return;
    const auto* image = static_cast<const QImage*>(device);
    const qreal ratio = image->devicePixelRatio();
    const QPoint at = mapTo(window(), QPoint(0, 0));
    const QRect source(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)),
                       QSize(qRound(width() * ratio), qRound(height() * ratio)));
    if (!image->rect().contains(source)) return;
    background_ = image->copy(source);
    background_.setDevicePixelRatio(ratio);
}

void Gauge::resizeEvent(QResizeEvent* event) {
    background_ = QImage();
    QProgressBar::resizeEvent(event);
}

void Gauge::moveEvent(QMoveEvent* event) {
    background_ = QImage();
    QProgressBar::moveEvent(event);
}

void Gauge::changeEvent(QEvent* event) {
    background_ = QImage();
    QProgressBar::changeEvent(event);
}

}  // namespace kelv
