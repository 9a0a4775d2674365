#pragma once
// Gauge1: the progress bar that fills once a minute between two scans. A step repaints only
// when the drawn width of the bar changes, and then only the strip around its moving end:
// the full bar is an antialiased shape whose repaint every second kept the toolkit's paint
// threads busy, while the strip is a few pixels wide.

#include <QImage>
#include <QProgressBar>
#include <QRect>

namespace kelv {

class Gauge : public QProgressBar {
    Q_OBJECT
  public:
    using QProgressBar::QProgressBar;

    // setValue for the steps of the gauge: the same value, the smaller repaint.
    void StepTo(int value);

    // Pixels of the groove that the bar covers at `value`.
    int DrawnWidth(int value) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The groove of the bar as the style lays it out now, and the pixels of it that the bar
    // covers at `value`.
    QRect Groove() const;
    int WidthIn(const QRect& groove, int value) const;
    // The pixels under the bar, as the widgets behind it drew them at its last whole paint.
    void KeepBackground();

    QImage background_;
    QRect strip_;  // set while a strip alone is painted
};

}  // namespace kelv
