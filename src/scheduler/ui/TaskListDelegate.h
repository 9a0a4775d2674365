#pragma once
// How ListTask sizes its lines. The list lays out with uniform item sizes, so that a refresh
// of thousands of lines measures one line instead of each; this delegate makes that one size
// as wide as the widest line, so that the list still scrolls sideways to the end of any line.
// The widest lines are found from a table of the font's advance per character, without laying
// out any text, and then measured exactly; a line measured once is not measured again in the
// same font, so that refreshing the same lines lays out none of them.
//
// A line is painted as the plain delegate paints it, with its text laid out once: the style
// draws the line without its text (background, check mark, focus) and the text is drawn from
// one layout where the style would draw it. Where that would not give the same picture (other
// styles, a text to elide, several lines of text, a line being edited) the plain delegate
// paints the line.

#include <QFont>
#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scheduler/TaskLine.h"

namespace kelv {

class TaskListDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Makes the table of advances for `font` (SetLines makes it when it has to).
    void PrepareFor(const QFont& font);
    // The lines (Windows-1251) the list is about to show, in `font`.
    void SetLines(const std::vector<TaskLine>& lines, const QFont& font);
    // Measures what SetLines of these lines would measure, for a SetLines to come.
    void Premeasure(const std::vector<std::string_view>& texts, const QFont& font);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    // Width of the widest of `texts` as drawn, found through the table.
    int WidestOf(const std::vector<std::string_view>& texts, const QFontMetrics& metrics);
    // Width of `bytes` from the table of the current font.
    int EstimatedWidth(std::string_view bytes) const;
    // Width of `bytes` as drawn in the current font.
    int MeasuredWidth(std::string_view bytes, const QFontMetrics& metrics);

    QFont tableFont_;
    bool haveTable_ = false;
    std::array<int, 256> advance_{};
    static constexpr size_t kMeasuredAtMost = 64;
    int widestWidth_ = 0;  // of the widest line, as drawn
    // Lines measured in the current font, by their bytes: at most kRememberedAtMost.
    static constexpr size_t kRememberedAtMost = 1024;
    std::unordered_map<std::string, int> measured_;
};

}  // namespace kelv
