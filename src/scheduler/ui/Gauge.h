#pragma once
// Gauge1: the progress bar that fills once a minute between two scans. A step repaints only
// when the drawn width of the bar changes, and then only the strip around its moving end:
// the full bar is an antialiased shape whose repaint every second kept the toolkit's paint
// threads busy, while the strip is a few pixels wide.
//
// The bar goes through the same steps every minute, so each strip is drawn by the style once
// and kept: the steps of the minutes after it put back the kept pixels. The kept strips are
// dropped when anything the style draws from changes.

#include <QImage>
#include <QProgressBar>
#include <QRect>
#include <QStyleOptionProgressBar>
#include <vector>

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
    // The pixels that a step from one value to another leaves in its strip.
    struct Strip {
        int from = 0;
        int to = 0;
        QImage pixels;
    };

    QRect GrooveOf(const QStyleOptionProgressBar& option) const;
    int WidthIn(const QRect& groove, int value) const;
    // The pixels under the bar, as the widgets behind it drew them at its last whole paint.
    void KeepBackground(const QImage* device);
    // The image the painter of this paint event draws into, when it is the window's backing
    // store with the whole gauge on it; null otherwise.
    const QImage* BackingImage(QPainter& painter) const;
    QRect InDevice(const QRect& rect, qreal ratio) const;
    void DropStrips();
    // Forgets the background and the strips kept over it; the next whole paint keeps it again.
    void DropBackground();

    QImage background_;
    QRect strip_;  // set while a strip alone is painted
    int stripFrom_ = 0;
    int stripTo_ = 0;
    int keptStrip_ = -1;  // the kept pixels of the strip being painted, by index
    // The kept strips and what the style drew them from (the option of a step but for its
    // value and text, which follow from the values).
    std::vector<Strip> strips_;
    QStyleOptionProgressBar look_;
    const QStyle* lookStyle_ = nullptr;
};

}  // namespace kelv
