#pragma once
// Page 5 "История запусков": the runs of history.csv newest first, coloured by outcome, a
// filter by task, and the chart of one task's last runs. Nothing of it is built before the
// page is first shown, so the start-up pays nothing for it; every showing reads the file
// afresh.
//
// Controls: ComboHistoryTask (the filter: "Все задачи", then each task of the history),
// LabelHistoryCount (how many runs the table holds), SplitterHistory with ListHistory (the
// table of runs) above ChartHistory (the chart).

#include <QWidget>
#include <string>
#include <vector>

#include "scheduler/RunHistory.h"

class QComboBox;
class QLabel;
class QSplitter;
class QTableView;

namespace kelv {

class HistoryChart;
class HistoryTableModel;

class HistoryPage : public QWidget {
    Q_OBJECT
  public:
    // `programDir` is Windows-1251 and ends in "/".
    explicit HistoryPage(std::string programDir, QWidget* parent = nullptr);

    bool IsBuilt() const { return built_; }
    // Builds the page when that has not happened yet and reads the history file again; the
    // chosen task stays chosen while the history knows it.
    void Refresh();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    void SetColumnWidths();
    void FillTaskFilter();
    void ShowRuns();
    void ShowChart();
    // The task the chart is about: the filter's, else the selected run's, else the newest run's.
    std::string ChartTask() const;

    std::string programDir_;
    bool built_ = false;
    std::vector<RunRecord> records_;

    QComboBox* comboTask_ = nullptr;
    QLabel* labelCount_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QTableView* listHistory_ = nullptr;
    HistoryTableModel* model_ = nullptr;
    HistoryChart* chart_ = nullptr;
};

}  // namespace kelv
