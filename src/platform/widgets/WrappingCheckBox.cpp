/*
 * Lets the style draw the indicator and draws the caption itself, word-wrapped. TextRect measures
 * the wrapped caption for a width; heightForWidth turns that into the height the layout reserves,
 * and paintEvent draws with the same left edge and width.
 */
#include "platform/widgets/WrappingCheckBox.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace kelv {

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the layout would not ask heightForWidth, and wrapped lines would get no
    // room.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingCheckBox::TextLeft() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this).left();
}

QRect WrappingCheckBox::TextRect(int width) const {
    const int left = TextLeft();
    // The text is measured two pixels narrower than it is drawn: at width 200 with the text
    // starting at 20, 178 against 180. The height of 10000 merely leaves room for the wrapped
    // lines.
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, qMax(1, width - left - 2), 10000),
                                                    Qt::TextWordWrap, text());
    return QRect(left, 1, width - left, bounds.height());
}

int WrappingCheckBox::heightForWidth(int width) const {
    return qMax(QCheckBox::sizeHint().height(), TextRect(width).height() + 2);
}

QSize WrappingCheckBox::sizeHint() const {
    const QSize single = QCheckBox::sizeHint();
    return QSize(single.width(), single.height());
}

QSize WrappingCheckBox::minimumSizeHint() const {
    // Room for about twenty characters, so the box may become narrower than its one-line caption.
    return QSize(TextLeft() + fontMetrics().averageCharWidth() * 20,
                 QCheckBox::minimumSizeHint().height());
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The indicator (and focus) as the style draws it, without a caption.
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    const QRect area = TextRect(width());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(QRect(area.left(), 0, area.width(), height()),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace kelv
