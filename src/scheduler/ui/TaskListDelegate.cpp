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
    std::vector<std::string_view> texts;
    texts.reserve(lines.size());
    for (const TaskLine& line : lines) texts.push_back(line.text);
    PrepareFor(font);
    widestWidth_ = WidestOf(texts, QFontMetrics(font));
}

void TaskListDelegate::Premeasure(const std::vector<std::string_view>& texts, const QFont& font) {
    PrepareFor(font);
    WidestOf(texts, QFontMetrics(font));
}

int TaskListDelegate::WidestOf(const std::vector<std::string_view>& texts,
                               const QFontMetrics& metrics) {
    struct Estimate {
        int width;
        std::string_view text;
    };
    std::vector<Estimate> estimates;
    estimates.reserve(texts.size());
    int top = 0;
    for (const std::string_view text : texts) {
        estimates.push_back({EstimatedWidth(text), text});
        top = std::max(top, estimates.back().width);
    }
    // The table leaves out kerning; the lines that come near the top are measured as drawn,
    // at most kMeasuredAtMost of them: those of the widest estimates, the same lines in any
    // order.
    const int near = top - 2 * metrics.averageCharWidth();
    const auto notNear = std::remove_if(estimates.begin(), estimates.end(),
                                        [near](const Estimate& e) { return e.width < near; });
    estimates.erase(notNear, estimates.end());
    if (estimates.size() > kMeasuredAtMost) {
        std::nth_element(estimates.begin(), estimates.begin() + kMeasuredAtMost, estimates.end(),
                         [](const Estimate& a, const Estimate& b) {
                             return a.width != b.width ? a.width > b.width : a.text < b.text;
                         });
        estimates.resize(kMeasuredAtMost);
    }
    int widest = 0;
    for (const Estimate& e : estimates) widest = std::max(widest, MeasuredWidth(e.text, metrics));
    return widest;
}

int TaskListDelegate::MeasuredWidth(std::string_view bytes, const QFontMetrics& metrics) {
    std::string key(bytes);
    const auto known = measured_.find(key);
    if (known != measured_.end()) return known->second;
    const int width = metrics.horizontalAdvance(ToQt(key));
    if (measured_.size() >= kRememberedAtMost) measured_.clear();
    measured_.emplace(std::move(key), width);
    return width;
}

int TaskListDelegate::EstimatedWidth(std::string_view bytes) const {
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
