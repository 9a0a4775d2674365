/*
 * Sizes and paints the lines of a list so that measuring and shaping text costs little. A table
 * with one advance per byte value gives every line a cheap estimated width, and the lines near the
 * widest estimate are then measured exactly, with the results remembered. SetLines keeps the
 * resulting width, which sizeHint puts in place of the asked line's own; Premeasure may run
 * earlier to fill the same memory. Both prepare the table first, since estimates and remembered
 * widths hold for one font. Painting is separate: it lays out a plain line once and draws that
 * layout, handing other cases to the style.
 */
#include "scheduler/ui/TaskListDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

#include "platform/widgets/TextCodec.h"

namespace kelv {

// Returns at once while the font stays the same. A new font refills all 256 advances and drops the
// remembered widths, which were measured in the old one.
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

// The views point into the caller's lines and are used during this call alone. An empty list gives
// a width of 0, which makes sizeHint keep the base size.
void TaskListDelegate::SetLines(const std::vector<TaskLine>& lines, const QFont& font) {
    std::vector<std::string_view> texts;
    texts.reserve(lines.size());
    for (const TaskLine& line : lines) texts.push_back(line.text);
    PrepareFor(font);
    widestWidth_ = WidestOf(texts, QFontMetrics(font));
}

// The result is dropped on purpose: what stays is the remembered widths, so a later SetLines with
// the same font and texts finds them. The width used by sizeHint is unchanged.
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
    // With a top of 300 and an average character width of 6, the limit below is 288: a line
    // estimated at 290 is measured, one at 287 is not.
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
                             // Equal widths are ordered by text, so Premeasure and SetLines choose
                             // the same lines even when they get them in a different order.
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
    // Emptied whole before the insertion, which bounds the memory; a forgotten line is just
    // measured again.
    if (measured_.size() >= kRememberedAtMost) measured_.clear();
    measured_.emplace(std::move(key), width);
    return width;
}

int TaskListDelegate::EstimatedWidth(std::string_view bytes) const {
    int width = 0;
    // Where char is signed, byte 0xC0 would be index -64; the cast makes it 192.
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
    // With a base width of 130, an own text of 100 and a widest of 240, the hint is 270. A line
    // wider than the widest keeps its base width.
    size.setWidth(size.width() + std::max(0, widestWidth_ - own));
    return size;
}

namespace {

// The style whose drawing of a line is known to the paint below: it lays the text out in the
// whole width beside the check mark and draws it after the mark, above the background.
bool PaintsLinesKnownWay(const QStyle& style) {
    return style.name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

}  // namespace

void TaskListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    constexpr QStyleOptionViewItem::ViewItemFeatures kOther =
        QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasDecoration;
    if (!PaintsLinesKnownWay(*style) || (opt.features & kOther) ||
        opt.direction != Qt::LeftToRight || (opt.state & QStyle::State_Editing) ||
        opt.decorationPosition != QStyleOptionViewItem::Left) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }

    // The line without its text and its focus frame: the text's place does not depend on it.
    QStyleOptionViewItem bare = opt;
    bare.text.clear();
    bare.features &= ~QStyleOptionViewItem::HasDisplay;
    bare.state &= ~QStyle::State_HasFocus;
    // The text is inset on both sides: with a frame margin of 2, a rectangle at x 20 and 200 wide
    // becomes one at 23 and 194 wide.
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &bare, widget)
                               .adjusted(textMargin, 0, -textMargin, 0);

    // The text on one line, laid out as the style lays it out.
    QTextOption textOption;
    // Breaks come only from separators in the text, so an overlong line stays one line and shows
    // itself by its natural width.
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(opt.text, opt.font);
    // The glyphs of the layout are kept to draw, not shaped again.
    layout.setCacheEnabled(true);
    QPointF position;
    if (!opt.text.isEmpty()) {
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
        // A second valid line means text was left over; it has to be asked for before endLayout.
        const bool oneLine = !layout.createLine().isValid();
        layout.endLayout();
        const QRect layoutRect =
            QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                layout.boundingRect().size().toSize(), textRect);
        // A text to elide or of several lines, or one above the line's place: the style's way.
        if (!oneLine || line.naturalTextWidth() > textRect.width() ||
            line.height() + layoutRect.top() <= textRect.top()) {
            // Nothing has been painted yet, so the style can draw the complete item from opt.
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
        // The horizontal alignment is already inside the line, which is as wide as textRect; only
        // the top comes from the aligned rectangle.
        position = QPointF(textRect.x(), layoutRect.top());
    }

    // Background and check mark go first, or they would cover the text.
    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);
    if (opt.text.isEmpty() && !(opt.state & QStyle::State_HasFocus)) return;
    painter->save();
    // Narrows a clip the painter already has instead of replacing it; the restore at the end
    // brings the old one back.
    painter->setClipRegion(painter->hasClipping() ? (painter->clipRegion() & opt.rect)
                                                  : QRegion(opt.rect));
    if (!opt.text.isEmpty()) {
        QPalette::ColorGroup group =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected)
                                                     ? QPalette::HighlightedText
                                                     : QPalette::Text));
        layout.draw(painter, position);
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &bare, widget);
        // Fusion leaves the focus frame out unless State_KeyboardFocusChange is set.
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup group =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor = opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

}  // namespace kelv
