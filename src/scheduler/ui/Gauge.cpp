#include "scheduler/ui/Gauge.h"

#include <QStyle>
#include <QStyleOptionProgressBar>
#include <algorithm>

namespace kelv {
namespace {

// Beyond the end of the bar on either side: its rounded end, its edge line, antialiasing.
constexpr int kStripMargin = 8;

}  // namespace

int Gauge::DrawnWidth(int value) const {
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const QRect groove = style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this);
    const qint64 span = qint64(maximum()) - minimum();
    if (span <= 0) return 0;
    const qint64 done = std::clamp<qint64>(qint64(value) - minimum(), 0, span);
    return static_cast<int>(done * groove.width() / span);
}

void Gauge::StepTo(int value) {
    const int before = DrawnWidth(this->value());
    // The toolkit's own repaint of the whole bar is held back; the strip is asked for below.
    const bool held = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setValue(value);
    setAttribute(Qt::WA_UpdatesDisabled, held);
    const int after = DrawnWidth(this->value());
    if (before == after) return;

    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const QRect groove = style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    int left = groove.left() + std::min(before, after) - kStripMargin;
    int right = groove.left() + std::max(before, after) + kStripMargin;
    if (mirrored) {
        left = groove.right() - std::max(before, after) - kStripMargin;
        right = groove.right() - std::min(before, after) + kStripMargin;
    }
    update(QRect(QPoint(left, 0), QPoint(right, height() - 1)).intersected(rect()));
}

}  // namespace kelv
