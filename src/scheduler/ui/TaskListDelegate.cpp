#include "scheduler/ui/TaskListDelegate.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/widgets/TextCodec.h"

namespace kelv {

void TaskListDelegate::PrepareFor(const QFont& font) {
    if (haveTable_ && font == tableFont_) return;
    const QFontMetrics metrics(font);
    for (int b = 0; b < 256; ++b)
        advance_[static_cast<size_t>(b)] =
            metrics.horizontalAdvance(ToQt(std::string(1, static_cast<char>(b))));
    tableFont_ = font;
    haveTable_ = true;
    measured_.clear();
}

void TaskListDelegate::SetLines(const std::vector<TaskLine>& lines, const QFont& font) {
    PrepareFor(font);
    const QFontMetrics metrics(font);
    std::vector<int> estimates;
    estimates.reserve(lines.size());
    int top = 0;
    for (const auto& line : lines) {
        estimates.push_back(EstimatedWidth(line.text));
        top = std::max(top, estimates.back());
    }
    // The table leaves out kerning; every line that comes near the top is measured as drawn.
    const int near = top - 2 * metrics.averageCharWidth();
    widestWidth_ = 0;
    int measured = 0;
    for (size_t i = 0; i < lines.size() && measured < kMeasuredAtMost; ++i) {
        if (estimates[i] < near) continue;
        widestWidth_ = std::max(widestWidth_, MeasuredWidth(lines[i].text, metrics));
        ++measured;
    }
}

int TaskListDelegate::MeasuredWidth(const std::string& bytes, const QFontMetrics& metrics) {
    const auto known = measured_.find(bytes);
    if (known != measured_.end()) return known->second;
    const int width = metrics.horizontalAdvance(ToQt(bytes));
    if (measured_.size() >= kRememberedAtMost) measured_.clear();
    measured_.emplace(bytes, width);
    return width;
}

int TaskListDelegate::EstimatedWidth(const std::string& bytes) const {
    int width = 0;
    for (const char c : bytes) width += advance_[static_cast<unsigned char>(c)];
    return width;
}

QSize TaskListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (widestWidth_ <= 0) return size;
    // The sample line's own text replaced by the widest line.
    const QFontMetrics metrics(option.font);
    const int own = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    size.setWidth(size.width() + std::max(0, widestWidth_ - own));
    return size;
}

}  // namespace kelv
