#include "scheduler/ui/Gauge.h"

#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

namespace kelv {
namespace {

// Beyond the end of the bar on either side: its rounded end, its edge line, antialiasing.
constexpr int kStripMargin = 8;

// A minute of steps and the turn back to empty are 61 strips of a few pixels each.
constexpr std::size_t kMostKeptStrips = 128;

// Whether the style draws the same bar from both options at the same value (the window's
// activation is in the state, the colours it picks in the palette's group).
bool SameLook(const QStyleOptionProgressBar& a, const QStyleOptionProgressBar& b) {
    return a.rect == b.rect && a.state == b.state && a.direction == b.direction &&
           a.palette == b.palette &&
           a.palette.currentColorGroup() == b.palette.currentColorGroup() &&
           a.fontMetrics == b.fontMetrics && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.textVisible == b.textVisible && a.textAlignment == b.textAlignment &&
           a.invertedAppearance == b.invertedAppearance && a.bottomToTop == b.bottomToTop &&
           a.styleObject == b.styleObject;
}

}  // namespace

QRect Gauge::GrooveOf(const QStyleOptionProgressBar& option) const {
    return style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this);
}

int Gauge::WidthIn(const QRect& groove, int value) const {
    const qint64 span = qint64(maximum()) - minimum();
    if (span <= 0) return 0;
    const qint64 done = std::clamp<qint64>(qint64(value) - minimum(), 0, span);
    return static_cast<int>(done * groove.width() / span);
}

int Gauge::DrawnWidth(int value) const {
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    return WidthIn(GrooveOf(option), value);
}

void Gauge::StepTo(int value) {
    // The style is asked once per step: the groove and the look do not depend on the value.
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const QRect groove = GrooveOf(option);
    const int from = this->value();
    const int before = WidthIn(groove, from);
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
    // The kept strips hold what the style drew for this look; another look drops them. The
    // text of the bar follows the value in ways the look does not show: with it, none is kept.
    if (option.textVisible || style() != lookStyle_ || !SameLook(option, look_)) {
        DropStrips();
        look_ = option;
        lookStyle_ = style();
    }
    keptStrip_ = -1;
    for (std::size_t i = 0; i < strips_.size(); ++i) {
        if (strips_[i].from == from && strips_[i].to == this->value()) {
            keptStrip_ = static_cast<int>(i);
            break;
        }
    }
    // What lies under the bar is known from its last whole paint: the strip is painted over
    // it alone, and the group box and the notebook behind it are left as they are.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    strip_ = strip;
    stripFrom_ = from;
    stripTo_ = this->value();
    repaint(strip);
    strip_ = QRect();
    keptStrip_ = -1;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void Gauge::paintEvent(QPaintEvent* event) {
    // The bar is drawn as QProgressBar's own paint draws it, which is not called: a strip put
    // back draws nothing. QProgressBar then holds no last painted value, and a setValue of
    // its own repaints the bar whenever the value is an end of the range or far enough from
    // the start (the gauge is only ever set back to 0 that way, which repaints it as before).
    QStylePainter painter(this);
    const QImage* device = BackingImage(painter);
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    // A paint that covers more than the strip (another repaint of the gauge was pending) has
    // the background of the whole of it put back and is drawn by the style.
    const bool stripAlone = strip_.isValid() && event->region() == QRegion(strip_);
    if (stripAlone && keptStrip_ >= 0) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(strip_), strips_[static_cast<std::size_t>(keptStrip_)].pixels);
        return;
    }
    if (strip_.isValid()) {
        const QRect under = event->rect();
        const qreal kept = background_.devicePixelRatio();
        painter.drawImage(QRectF(under), background_,
                          QRectF(QPointF(under.topLeft()) * kept, QSizeF(under.size()) * kept));
    } else if (event->rect() == rect()) {
        KeepBackground(device);
    }
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_ProgressBar, option);
    // The strip as it is now on the screen, for the next time the bar takes this step. Only
    // whole device pixels are kept: a fractional scale would blend them when put back.
    if (stripAlone && device && ratio == std::round(ratio) && strips_.size() < kMostKeptStrips) {
        const QRect source = InDevice(strip_, ratio);
        if (device->rect().contains(source)) {
            QImage pixels = device->copy(source);
            pixels.setDevicePixelRatio(ratio);
            strips_.push_back({stripFrom_, stripTo_, std::move(pixels)});
        }
    }
}

const QImage* Gauge::BackingImage(QPainter& painter) const {
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    if (!image->rect().contains(InDevice(rect(), image->devicePixelRatio()))) return nullptr;
    return image;
}

QRect Gauge::InDevice(const QRect& rect, qreal ratio) const {
    const QPoint at = mapTo(window(), rect.topLeft());
    return QRect(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)),
                 QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio)));
}

void Gauge::KeepBackground(const QImage* device) {
    if (!device) {
        DropBackground();
        return;
    }
    const qreal ratio = device->devicePixelRatio();
    QImage background = device->copy(InDevice(rect(), ratio));
    background.setDevicePixelRatio(ratio);
    // The kept strips hold the old background in their corners.
    if (background != background_) DropStrips();
    background_ = std::move(background);
}

void Gauge::DropStrips() {
    strips_.clear();
    keptStrip_ = -1;
}

void Gauge::DropBackground() {
    background_ = QImage();
    DropStrips();
}

void Gauge::resizeEvent(QResizeEvent* event) {
    DropBackground();
    QProgressBar::resizeEvent(event);
}

void Gauge::moveEvent(QMoveEvent* event) {
    DropBackground();
    QProgressBar::moveEvent(event);
}

void Gauge::changeEvent(QEvent* event) {
    DropBackground();
    QProgressBar::changeEvent(event);
}

}  // namespace kelv
