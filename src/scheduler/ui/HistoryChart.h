#pragma once
// The chart of the history page: one task's last runs, oldest at the left. Above, the
// duration of each run as a bar in the colour of its outcome; below, the sizes of its two
// archives side by side. Painted by the widget itself.

#include <QString>
#include <QWidget>
#include <vector>

#include "scheduler/HistorySummary.h"

namespace kelv {

class HistoryChart : public QWidget {
    Q_OBJECT
  public:
    explicit HistoryChart(QWidget* parent = nullptr);

    // `title` names the task; no points shows `title` alone.
    void SetRuns(const QString& title, std::vector<RunPoint> points);
    const QString& Title() const { return title_; }
    const std::vector<RunPoint>& Runs() const { return points_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // The colours of the archive bars.
    static QColor UnloadColor();
    static QColor CopyColor();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString title_;
    std::vector<RunPoint> points_;
};

}  // namespace kelv
