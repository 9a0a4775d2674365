#pragma once
// Gauge1: the progress bar that fills once a minute between two scans. A step repaints only
// when the drawn width of the bar changes, and then only the strip around its moving end:
// the full bar is an antialiased shape whose repaint every second kept the toolkit's paint
// threads busy, while the strip is a few pixels wide.

#include <QProgressBar>

namespace kelv {

class Gauge : public QProgressBar {
    Q_OBJECT
  public:
    using QProgressBar::QProgressBar;

    // setValue for the steps of the gauge: the same value, the smaller repaint.
    void StepTo(int value);

    // Pixels of the groove that the bar covers at `value`.
    int DrawnWidth(int value) const;
};

}  // namespace kelv
