/*
 * Shows the run history as a filterable table with a chart of one task below it. Each showing goes
 * through Refresh, which builds the controls once, reads the file into records_, refills the
 * filter and then fills the table and chart. A change of filter or of the current row works from
 * records_ without reading the file again. The control pointers are null until BuildControls has
 * run, so the other private methods that use them rely on Refresh having come first.
 */
#include "scheduler/ui/HistoryPage.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/widgets/TextCodec.h"
#include "scheduler/HistorySummary.h"
#include "scheduler/ui/HistoryChart.h"
#include "scheduler/ui/HistoryTable.h"

namespace kelv {
namespace {

QString R(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The filter keeps file names as the history's own bytes, so matching a task needs no conversion
// back from display text.
QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// "comment  {{file}}", as the task list writes a task.
QString TaskCaption(const std::string& comment, const std::string& fileName) {
    return ToQt(comment.empty() ? fileName : comment + "  {{" + fileName + "}}");
}

}  // namespace

HistoryPage::HistoryPage(std::string programDir, QWidget* parent)
    : QWidget(parent), programDir_(std::move(programDir)) {
    setObjectName(QStringLiteral("PageHistory"));
}

void HistoryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

void HistoryPage::Refresh() {
    if (!built_) BuildControls();
    records_ = ReadRunHistory(HistoryFilePath(programDir_));
    FillTaskFilter();
    ShowRuns();
}

void HistoryPage::BuildControls() {
    built_ = true;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    auto* filterRow = new QHBoxLayout();
    auto* labelTask = new QLabel(R("Задача : "), this);
    labelTask->setObjectName(QStringLiteral("LabelHistoryTask"));
    filterRow->addWidget(labelTask);
    comboTask_ = new QComboBox(this);
    comboTask_->setObjectName(QStringLiteral("ComboHistoryTask"));
    // The combo box takes its width hint from a fixed number of characters, so a long task caption
    // cannot widen the page.
    comboTask_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    comboTask_->setMinimumContentsLength(20);
    labelTask->setBuddy(comboTask_);
    filterRow->addWidget(comboTask_, 1);
    labelCount_ = new QLabel(this);
    labelCount_->setObjectName(QStringLiteral("LabelHistoryCount"));
    filterRow->addWidget(labelCount_);
    column->addLayout(filterRow);

    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("SplitterHistory"));
    listHistory_ = new QTableView(splitter_);
    listHistory_->setObjectName(QStringLiteral("ListHistory"));
    // The view owns the model, as the page and splitter own the other controls; nothing here is
    // deleted by hand.
    model_ = new HistoryTableModel(listHistory_);
    listHistory_->setModel(model_);
    listHistory_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listHistory_->setSelectionMode(QAbstractItemView::SingleSelection);
    listHistory_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listHistory_->setWordWrap(false);
    listHistory_->verticalHeader()->hide();
    listHistory_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    SetColumnWidths();
    splitter_->addWidget(listHistory_);
    chart_ = new HistoryChart(splitter_);
    chart_->setObjectName(QStringLiteral("ChartHistory"));
    splitter_->addWidget(chart_);
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 2);
    splitter_->setChildrenCollapsible(false);
    column->addWidget(splitter_, 1);

    connect(comboTask_, &QComboBox::currentIndexChanged, this, [this] { ShowRuns(); });
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(listHistory_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowChart(); });
}

// Fixed widths from the widest text each column can hold, so a long history costs no
// measuring; the task column takes the rest and cuts its texts short.
void HistoryPage::SetColumnWidths() {
    QHeaderView& header = *listHistory_->horizontalHeader();
    const QFontMetrics fm = listHistory_->fontMetrics();
    const QFontMetrics headerFm = header.fontMetrics();
    const int padding = fm.horizontalAdvance(QLatin1Char('0'));
    // Takes the wider of the header caption and the samples, each measured in its own font, and
    // adds the width of one digit as padding. It needs the model in place for the caption and the
    // header sections.
    auto fit = [&](int column, std::initializer_list<QString> samples) {
        int width = headerFm.horizontalAdvance(
            model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        for (const QString& sample : samples) width = std::max(width, fm.horizontalAdvance(sample));
        header.setSectionResizeMode(column, QHeaderView::Fixed);
        header.resizeSection(column, width + padding);
    };
    fit(HistoryTableModel::Started, {R("00.00.0000 00:00")});
    fit(HistoryTableModel::Duration, {R("000:00:00")});
    fit(HistoryTableModel::Outcome, {R("программа закрыта"), R("ошибка, код 255")});
    // 1023 << 20 bytes is 1023 MB, just below the step to GB, so the sample has four digits before
    // the decimal comma. The product still fits an int.
    fit(HistoryTableModel::Unload, {SizeCaption(1023 << 20)});
    fit(HistoryTableModel::Copy, {SizeCaption(1023 << 20)});
    header.setSectionResizeMode(HistoryTableModel::Task, QHeaderView::Stretch);
    listHistory_->setTextElideMode(Qt::ElideRight);
    listHistory_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void HistoryPage::FillTaskFilter() {
    // The choice is read before clear() wipes it. On the first call the box is empty and this
    // gives an empty array, which matches the entry for all tasks.
    const QByteArray chosen = comboTask_->currentData().toByteArray();
    // Clearing and refilling would otherwise fire currentIndexChanged and run ShowRuns on a
    // half-filled list; Refresh calls it once afterwards.
    const QSignalBlocker quiet(comboTask_);
    comboTask_->clear();
    comboTask_->addItem(R("Все задачи"), QByteArray());
    for (const HistoryTask& task : TasksInHistory(records_)) {
        comboTask_->addItem(TaskCaption(task.comment, task.fileName), Bytes(task.fileName));
    }
    const int index = comboTask_->findData(chosen);
    // A task that has left the history falls back to the first entry, all tasks.
    comboTask_->setCurrentIndex(index < 0 ? 0 : index);
}

void HistoryPage::ShowRuns() {
    const QByteArray task = comboTask_->currentData().toByteArray();
    // The view points into `task`, which has to outlive the call.
    model_->SetRuns(RunsNewestFirst(records_, std::string_view(task.constData(), task.size())));
    labelCount_->setText(R("Запусков : ") + QString::number(model_->rowCount()));
    // Resetting the model drops the current row without a currentRowChanged signal, so the chart
    // is updated by hand. With no task filtered, it then follows row 0.
    ShowChart();
}

std::string HistoryPage::ChartTask() const {
    const QByteArray task = comboTask_->currentData().toByteArray();
    if (!task.isEmpty()) return task.toStdString();
    const QModelIndex current = listHistory_->selectionModel()->currentIndex();
    if (current.isValid()) return TaskFileNameOf(model_->Run(current.row()));
    // Row 0 is the newest run, because ShowRuns fills the model newest first.
    if (model_->rowCount() > 0) return TaskFileNameOf(model_->Run(0));
    return std::string();
}

void HistoryPage::ShowChart() {
    const std::string task = ChartTask();
    if (task.empty()) {
        chart_->SetRuns(R("Запусков ещё не было"), {});
        return;
    }
    std::vector<RunPoint> points = LastRunsOf(records_, task, kChartRuns);
    const std::optional<RunRecord> last = LastRunOf(records_, task);
    // The title takes the comment of the task's last run, and the number of points actually found,
    // not the limit. It has to be built before `points` is moved away.
    const QString title = TaskCaption(last ? last->comment : std::string(), task) +
                          R(" : последние запуски (") + QString::number(points.size()) + ')';
    chart_->SetRuns(title, std::move(points));
}

}  // namespace kelv
