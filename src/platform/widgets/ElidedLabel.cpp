#include "platform/widgets/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace kelv {

namespace {

// The narrowest a label gets: room for a few characters and the ellipsis.
constexpr int kMinimumCharacters = 4;

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : ElidedLabel(parent) {
    setText(text);
}

void ElidedLabel::setText(const QString& text) {
    // The size hints do not follow the text, so a new text asks for a repaint of the label and
    // for nothing else. QLabel also tells the layouts around it that its geometry may have
    // changed, and each of them up to the window lays itself out again at the next pass:
    // that is most of what a label set once a second costs. A widget that is hidden does
    // not tell its layout, so the label counts as hidden while QLabel takes the text; it
    // stays visible and its repaint is asked for all the same.
    const bool shown = !isHidden();
    if (shown) setAttribute(Qt::WA_WState_Hidden, true);
    QLabel::setText(text);
    if (shown) setAttribute(Qt::WA_WState_Hidden, false);
    UpdateToolTip();
}

void ElidedLabel::clear() {
    // Empty already, with the tooltip of no text: nothing to change (the minute tick clears the
    // task label every time).
    if (text().isEmpty() && toolTip() == hint_) return;
    setText(QString());
}

void ElidedLabel::SetHint(const QString& hint) {
    hint_ = hint;
    UpdateToolTip();
}

bool ElidedLabel::IsElided() const {
    return ShownText() != text();
}

QString ElidedLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width() - 2 * margin());
}

QSize ElidedLabel::sizeHint() const {
    return minimumSizeHint();
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QMargins frame = contentsMargins();
    const int width = metrics.averageCharWidth() * kMinimumCharacters +
                      metrics.horizontalAdvance(QChar(0x2026)) + frame.left() + frame.right() +
                      2 * margin();
    const int height = metrics.height() + frame.top() + frame.bottom() + 2 * margin();
    return {width, height};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    // The frame as QFrame draws it, then the text cut to the width, with one painter as QLabel
    // paints.
    QPainter painter(this);
    painter.save();
    drawFrame(&painter);
    painter.restore();
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), ShownText(), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void ElidedLabel::UpdateToolTip() {
    if (hint_.isEmpty()) {
        setToolTip(text());
        return;
    }
    setToolTip(IsElided() ? hint_ + QLatin1Char('\n') + text() : hint_);
}

}  // namespace kelv
