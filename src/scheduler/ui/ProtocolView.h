#pragma once
// RE_LOG: the read-only view of the protocol's lines. It holds no copy of them: a list model
// reads the protocol's own lines, each converted from Windows-1251 only when it is drawn, and
// the list lays out with one fixed line height, so that a day of a hundred thousand lines
// costs a few bytes per line. Appended lines come at its end (the view follows them while it
// is scrolled to the end); a clear or a load replaces all of them. A line is selected by a
// click and copied with the usual keys.

#include <QAbstractListModel>
#include <QListView>
#include <cstddef>

#include "scheduler/Protocol.h"

namespace kelv {

// The protocol's lines as rows; it counts the rows it has announced, so that the views hear
// of each line in order.
class ProtocolLinesModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit ProtocolLinesModel(const ProtocolLines& lines, QObject* parent = nullptr);

    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The protocol has appended one line / replaced all of them.
    void LineAppended();
    void LinesReset();

    // The length in bytes of the longest line.
    std::size_t LongestLine() const { return longest_; }

  private:
    const ProtocolLines& lines_;
    std::size_t rows_ = 0;
    std::size_t longest_ = 0;
};

class ProtocolView : public QListView {
    Q_OBJECT
  public:
    // Shows the protocol's present lines and follows it; the view may be destroyed before the
    // protocol, never after it.
    explicit ProtocolView(Protocol& protocol, QWidget* parent = nullptr);

    // The lines the view shows (for tests and the headless mode).
    std::size_t LineCount() const;
    QString LineText(std::size_t row) const;

  protected:
    bool event(QEvent* event) override;

  private:
    void AddLine();
    void ShowLines();
    // The rows are laid out on a grid of the row's size, so that a layout asks the delegate
    // nothing per row. The grid is fitted once the view is polished (before it is first shown
    // or measured): the window is made without the metrics of the protocol's font.
    void FitGrid();

    ProtocolLinesModel* model_ = nullptr;
    bool followEnd_ = true;       // appended lines scroll the view to its end
    bool scrollPending_ = false;  // that scroll is on its way
};

}  // namespace kelv
