#include "scheduler/ui/ProtocolView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/widgets/TextCodec.h"

namespace kelv {
namespace {

constexpr int kMargin = 4;  // around the text, as a plain text view keeps it

// Every row is the line height high, and as wide as the longest line, which the fixed advance
// of the monospaced font gives without measuring any line.
QSize RowSize(const QFont& font, std::size_t longest) {
    const QFontMetrics metrics(font);
    const int chars = static_cast<int>(std::min<std::size_t>(longest, 1u << 20));
    return {2 * kMargin + chars * metrics.horizontalAdvance(QLatin1Char('M')),
            metrics.lineSpacing()};
}

// One line of monospaced text per row.
class LineDelegate : public QStyledItemDelegate {
  public:
    LineDelegate(const ProtocolLinesModel& model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return RowSize(option.font, model_.LongestLine());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) painter->fillRect(option.rect, option.palette.highlight());
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                                 : option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        const QRect text = option.rect.adjusted(kMargin, 0, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }

  private:
    const ProtocolLinesModel& model_;
};

}  // namespace

ProtocolLinesModel::ProtocolLinesModel(const ProtocolLines& lines, QObject* parent)
    : QAbstractListModel(parent), lines_(lines) {
    LinesReset();
}

// The index of a row without asking rowCount and columnCount through the model's table: the
// view asks for every row at each layout.
QModelIndex ProtocolLinesModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0 || parent.isValid() || row >= static_cast<int>(rows_)) return {};
    return createIndex(row, column);
}

int ProtocolLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

QVariant ProtocolLinesModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(rows_))
        return {};
    return ToQt(lines_[static_cast<std::size_t>(index.row())]);
}

void ProtocolLinesModel::LineAppended() {
    const int row = static_cast<int>(rows_);
    beginInsertRows(QModelIndex(), row, row);
    ++rows_;
    longest_ = std::max(longest_, lines_.LineSize(rows_ - 1));
    endInsertRows();
}

void ProtocolLinesModel::LinesReset() {
    beginResetModel();
    rows_ = lines_.size();
    longest_ = 0;
    for (std::size_t row = 0; row < rows_; ++row)
        longest_ = std::max(longest_, lines_.LineSize(row));
    endResetModel();
}

ProtocolView::ProtocolView(Protocol& protocol, QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("RE_LOG"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setWordWrap(false);

    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(8);
    setFont(mono);

    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);

    model_ = new ProtocolLinesModel(protocol.Lines(), this);
    setModel(model_);
    setItemDelegate(new LineDelegate(*model_, this));

    // The view follows the end while the user leaves it there.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { followEnd_ = value >= verticalScrollBar()->maximum(); });
    ShowLines();

    QPointer<ProtocolView> self(this);
    Protocol::Observer observer;
    observer.reset = [self](const ProtocolLines&) {
        if (self) self->ShowLines();
    };
    observer.appended = [self](const std::string&) {
        if (self) self->AddLine();
    };
    protocol.AddObserver(std::move(observer));
}

std::size_t ProtocolView::LineCount() const {
    return static_cast<std::size_t>(model_->rowCount());
}

QString ProtocolView::LineText(std::size_t row) const {
    return model_->data(model_->index(static_cast<int>(row))).toString();
}

bool ProtocolView::event(QEvent* event) {
    const bool handled = QListView::event(event);  // a polish marks the view polished
    if (event->type() == QEvent::Polish) FitGrid();
    return handled;
}

void ProtocolView::FitGrid() {
    if (!testAttribute(Qt::WA_WState_Polished)) return;
    const QSize row = RowSize(font(), model_->LongestLine());
    if (row != gridSize()) setGridSize(row);
}

void ProtocolView::ShowLines() {
    model_->LinesReset();
    FitGrid();
    // A view that shows its lines from the top follows appended lines when they all fit.
    const qint64 rows = model_->rowCount();
    followEnd_ = rows == 0 || rows * fontMetrics().lineSpacing() <= viewport()->height();
}

void ProtocolView::AddLine() {
    const bool follow = followEnd_;
    model_->LineAppended();
    FitGrid();
    if (!follow || scrollPending_) return;
    // Once for all the lines of one event, after they are laid out: each layout walks every
    // line of the day.
    scrollPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            scrollPending_ = false;
            scrollToBottom();
        },
        Qt::QueuedConnection);
}

}  // namespace kelv
