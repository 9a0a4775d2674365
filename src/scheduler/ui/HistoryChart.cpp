/*
 * Paints one task's runs as two bar plots with a title, a legend and the dates of the first and
 * last run. SetRuns stores the data and asks for a repaint; paintEvent then works out the scales,
 * axis width and slot count afresh. DrawFrame turns a box into a Plot, and DrawBar needs that Plot
 * to place its bars, so each frame is drawn before its bars.
 */
#include "scheduler/ui/HistoryChart.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "scheduler/ui/HistoryTable.h"

namespace kelv {
namespace {

constexpr int kMinimumSlots = 10;  // a few runs still get slim bars
constexpr int kMargin = 4;

QString R(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// dd.mm of a "YYYY-MM-DD HH:MM:SS" text.
QString DayCaption(const std::string& started) {
    // Text too short to hold a date gives an empty caption, which also keeps substr in range.
    // "2024-03-07 09:05:00" gives "07.03".
    if (started.size() < 10) return QString();
    return QString::fromStdString(started.substr(8, 2) + "." + started.substr(5, 2));
}

struct Plot {
    QRect area;  // the bars' rectangle; the captions stand outside it
    int slotWidth = 0;
};

// The frame of one plot: its caption above, the top value at the left of the axis, the axis.
Plot DrawFrame(QPainter& p, const QRect& box, int axisWidth, int slotCount, const QString& caption,
               const QString& topValue) {
    const QFontMetrics fm = p.fontMetrics();
    const int lineHeight = fm.height();
    p.setPen(QColor(Qt::black));
    p.drawText(QRect(box.left() + axisWidth, box.top(), box.width() - axisWidth, lineHeight),
               Qt::AlignLeft | Qt::AlignVCenter, caption);
    Plot plot;
    plot.area = QRect(box.left() + axisWidth, box.top() + lineHeight, box.width() - axisWidth,
                      box.height() - lineHeight);
    // The division drops the remainder: 545 pixels for 12 slots give 45 each and leave 5 unused at
    // the right.
    plot.slotWidth = std::max(1, plot.area.width() / slotCount);
    p.drawText(QRect(box.left(), plot.area.top(), axisWidth - 3, lineHeight),
               Qt::AlignRight | Qt::AlignTop, topValue);
    p.drawText(QRect(box.left(), plot.area.bottom() - lineHeight, axisWidth - 3, lineHeight),
               Qt::AlignRight | Qt::AlignBottom, QStringLiteral("0"));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(plot.area.topLeft(), plot.area.bottomLeft());
    p.drawLine(plot.area.bottomLeft(), plot.area.bottomRight());
    return plot;
}

// `share` is the fraction of the full height, `part` of `parts` the bar's place within its slot. A
// slot of 45 pixels with two parts has a gap of 7 on both sides and bars of (45 - 14) / 2 = 15.
void DrawBar(QPainter& p, const Plot& plot, int slot, int part, int parts, double share,
             const QColor& color) {
    // Without this, the one-pixel floor below would draw a bar for a zero or negative size.
    if (share <= 0) return;
    const int gap = std::max(1, plot.slotWidth / 6);
    const int width = std::max(1, (plot.slotWidth - 2 * gap) / parts);
    const int height = std::max(1, static_cast<int>(share * (plot.area.height() - 1)));
    const int left = plot.area.left() + 1 + slot * plot.slotWidth + gap + part * width;
    // The bar stops one row above bottom(), where the axis runs; a share of 1 reaches the top row
    // of the area exactly.
    p.fillRect(QRect(left, plot.area.bottom() - height, width, height), color);
}

}  // namespace

HistoryChart::HistoryChart(QWidget* parent) : QWidget(parent) {
    // Qt does not clear the background of such a widget, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor HistoryChart::UnloadColor() {
    return QColor(0x3a, 0x6e, 0xa5);
}

QColor HistoryChart::CopyColor() {
    return QColor(0x4e, 0x9a, 0x5a);
}

void HistoryChart::SetRuns(const QString& title, std::vector<RunPoint> points) {
    title_ = title;
    points_ = std::move(points);
    update();
}

QSize HistoryChart::minimumSizeHint() const {
    return QSize(200, fontMetrics().height() * 8);
}

QSize HistoryChart::sizeHint() const {
    return QSize(600, fontMetrics().height() * 12);
}

void HistoryChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(Qt::white));
    // Taken before the bold font is set, so the widths measured with it fit the plain captions.
    const QFontMetrics fm = p.fontMetrics();
    const int lineHeight = fm.height();
    QRect box = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);

    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(QColor(Qt::black));
    p.drawText(QRect(box.left(), box.top(), box.width(), lineHeight),
               Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(bold).elidedText(title_, Qt::ElideRight, box.width()));
    p.setFont(font());
    box.setTop(box.top() + lineHeight + 2);
    if (points_.empty()) return;

    // Starting at 0 keeps negative values out of the scales, and a maximum left at 0 stops the
    // loop below from dividing by it. Both archives share one maximum, so their bars can be
    // compared.
    int64_t maxSeconds = 0;
    int64_t maxBytes = 0;
    for (const RunPoint& point : points_) {
        maxSeconds = std::max(maxSeconds, point.seconds);
        maxBytes = std::max({maxBytes, point.unloadBytes, point.copyBytes});
    }
    const QString secondsTop = QString::fromStdString(DurationText(maxSeconds));
    const QString bytesTop = SizeCaption(maxBytes);
    const int axisWidth =
        std::max(fm.horizontalAdvance(secondsTop), fm.horizontalAdvance(bytesTop)) + 6;
    const int slotCount = std::max(kMinimumSlots, static_cast<int>(points_.size()));

    // Two plots one above the other, the dates of the first and the last run below them.
    const int plotsHeight = box.height() - lineHeight;
    const QRect upper(box.left(), box.top(), box.width(), plotsHeight / 2 - 2);
    // With a plotsHeight of 200 the upper box is 98 high, 4 rows stay free and the lower box gets
    // 98, so one text line remains below for the dates.
    const QRect lower(box.left(), upper.bottom() + 5, box.width(),
                      plotsHeight - upper.height() - 4);
    const Plot durations = DrawFrame(p, upper, axisWidth, slotCount, R("Длительность"), secondsTop);
    const Plot sizes = DrawFrame(p, lower, axisWidth, slotCount, R("Архивы:"), bytesTop);

    // The legend of the archive bars, after the caption of their plot.
    int legendX = sizes.area.left() + fm.horizontalAdvance(R("Архивы:")) + 8;
    const int legendY = lower.top() + (lineHeight - 8) / 2;
    for (const auto& [color, caption] :
         {std::pair{UnloadColor(), R("выгрузка")}, std::pair{CopyColor(), R("копия")}}) {
        p.fillRect(QRect(legendX, legendY, 8, 8), color);
        p.setPen(QColor(Qt::black));
        p.drawText(QPoint(legendX + 11, lower.top() + fm.ascent()), caption);
        legendX += 11 + fm.horizontalAdvance(caption) + 10;
    }

    for (size_t i = 0; i < points_.size(); ++i) {
        const RunPoint& point = points_[i];
        const int slot = static_cast<int>(i);
        // The table's colours are pale row backgrounds; darkened, they stand out on white.
        const QColor outcomeColor = OutcomeColor(KindOfOutcome(point.outcome)).darker(150);
        if (maxSeconds > 0 && point.seconds >= 0) {
            DrawBar(p, durations, slot, 0, 1, double(point.seconds) / double(maxSeconds),
                    outcomeColor);
        }
        if (maxBytes > 0) {
            DrawBar(p, sizes, slot, 0, 2, double(point.unloadBytes) / double(maxBytes),
                    UnloadColor());
            DrawBar(p, sizes, slot, 1, 2, double(point.copyBytes) / double(maxBytes), CopyColor());
        }
    }

    p.setPen(QColor(Qt::black));
    const QRect dates(sizes.area.left(), lower.bottom() + 1, sizes.area.width(), lineHeight);
    p.drawText(dates, Qt::AlignLeft | Qt::AlignVCenter, DayCaption(points_.front().started));
    if (points_.size() > 1) {
        // The last date ends where the last run's slot ends, not at the plot's edge: 4 runs in
        // slots of 50 pixels put it 200 pixels from the axis.
        const int lastRight =
            sizes.area.left() + static_cast<int>(points_.size()) * sizes.slotWidth;
        p.drawText(QRect(dates.left(), dates.top(), lastRight - dates.left(), lineHeight),
                   Qt::AlignRight | Qt::AlignVCenter, DayCaption(points_.back().started));
    }
}

}  // namespace kelv
