#pragma once
// The table of runs on the history page: one row per run, newest first, coloured by outcome.

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

#include "scheduler/HistorySummary.h"
#include "scheduler/RunHistory.h"

namespace kelv {

// The background of a run's row, by its outcome.
QColor OutcomeColor(OutcomeKind kind);
// The outcome as the page shows it ("успешно", "нет архивов", "ошибка, код 2", ...).
QString OutcomeCaption(const RunRecord& run);
// "dd.mm.yyyy HH:MM" of a "YYYY-MM-DD HH:MM:SS" text; other texts unchanged.
QString StartCaption(const std::string& started);
// "—" for no archive, else bytes, KB, MB or GB with one decimal ("1,5 МБ").
QString SizeCaption(int64_t bytes);

class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Started, Duration, Task, Outcome, Unload, Copy, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void SetRuns(std::vector<RunRecord> runs);
    const RunRecord& Run(int row) const { return runs_[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QString Text(const RunRecord& run, int column) const;

    std::vector<RunRecord> runs_;
};

}  // namespace kelv
