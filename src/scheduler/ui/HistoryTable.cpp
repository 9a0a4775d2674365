/*
 * Turns run records into the texts and colours of the history table. HistoryTableModel holds the
 * runs and answers the view's requests by role, passing each cell's text through Text to the
 * caption functions. SizeCaption and OutcomeColor also serve the chart, so a change to them shows
 * in both places.
 */
#include "scheduler/ui/HistoryTable.h"

#include <QLocale>

#include "platform/widgets/TextCodec.h"

namespace kelv {
namespace {

QString R(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

QColor OutcomeColor(OutcomeKind kind) {
    switch (kind) {
        case OutcomeKind::Ok:
            return QColor(0xd4, 0xf0, 0xd4);
        case OutcomeKind::Warning:
            return QColor(0xff, 0xec, 0xa8);
        case OutcomeKind::Failure:
            return QColor(0xf6, 0xc0, 0xc0);
        case OutcomeKind::Closed:
            break;
    }
    // Closed runs end here, as would a value outside the enum. With no default case, compilers can
    // warn when a new kind is left out of the switch.
    return QColor(0xdc, 0xdc, 0xdc);
}

QString OutcomeCaption(const RunRecord& run) {
    const std::string& outcome = run.outcome;
    // The local `outcome` does not hide the namespace of that name: a name before :: is looked up
    // only among namespaces, types and templates.
    if (outcome == outcome::kOk) return R("успешно");
    if (outcome == outcome::kStartFailed) return R("не запустился");
    if (outcome == outcome::kNoArchives) return R("нет архивов");
    if (outcome == outcome::kTimeLimit) return R("предел времени");
    if (outcome == outcome::kExitCode) {
        return R("ошибка, код ") + (run.exitCode ? QString::number(*run.exitCode) : QString());
    }
    if (outcome == outcome::kClosed) return R("программа закрыта");
    // An outcome not listed above is shown as it was written.
    return QString::fromStdString(outcome);
}

QString StartCaption(const std::string& started) {
    Moment m;
    if (!ParseHistoryTime(started, m)) return QString::fromStdString(started);
    // The casts match %u, since variadic arguments are not converted to the format's type. Seconds
    // are dropped: "2024-03-07 09:05:59" gives "07.03.2024 09:05".
    return QString::asprintf("%02u.%02u.%04u %02u:%02u", unsigned(m.day), unsigned(m.month),
                             unsigned(m.year), unsigned(m.hour), unsigned(m.minute));
}

QString SizeCaption(int64_t bytes) {
    if (bytes < 0) return R("—");
    static const char* const kUnits[] = {"КБ", "МБ", "ГБ", "ТБ"};
    if (bytes < 1024) return QString::number(bytes) + R(" Б");
    double value = static_cast<double>(bytes) / 1024.0;
    size_t unit = 0;
    // 5368709120 bytes start as 5242880 KB, and two more divisions give 5,0 ГБ. The bound on
    // `unit` stops at the last unit, so larger sizes just get more digits.
    while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    return QLocale(QLocale::Russian).toString(value, 'f', 1) + ' ' + R(kUnits[unit]);
}

void HistoryTableModel::SetRuns(std::vector<RunRecord> runs) {
    // The reset tells attached views to drop their indexes and selection. References obtained from
    // Run must not be kept across it.
    beginResetModel();
    runs_ = std::move(runs);
    endResetModel();
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invisible root has rows, and a cell has no children.
    return parent.isValid() ? 0 : static_cast<int>(runs_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString HistoryTableModel::Text(const RunRecord& run, int column) const {
    switch (column) {
        case Started:
            return StartCaption(run.started);
        case Duration:
            return QString::fromStdString(DurationText(RunDurationSeconds(run)));
        case Task:
            // A run without a comment is named by its task file, so the column still identifies
            // it.
            return ToQt(run.comment.empty() ? TaskFileNameOf(run) : run.comment);
        case Outcome:
            return OutcomeCaption(run);
        case Unload:
            return SizeCaption(run.unloadBytes);
        case Copy:
            return SizeCaption(run.copyBytes);
        default:
            return QString();
    }
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return QVariant();
    const RunRecord& run = runs_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return Text(run, index.column());
        case Qt::ToolTipRole:
            // The tooltip gives the comment in full, which the column may cut short.
            return ToQt(run.profile) + '\n' + ToQt(run.comment);
        case Qt::BackgroundRole:
            return OutcomeColor(KindOfOutcome(run.outcome));
        case Qt::ForegroundRole:
            return QColor(Qt::black);  // the backgrounds are light in every palette
        case Qt::TextAlignmentRole:
            if (index.column() == Unload || index.column() == Copy)
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return QVariant();
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    // The captions follow the order of the Column enum and are indexed by it, so a new column
    // needs its caption at the same position.
    static const char* const kCaptions[] = {"Начало", "Длительность", "Задача",
                                            "Итог",   "Выгрузка",     "Копия"};
    if (section < 0 || section >= ColumnCount) return QVariant();
    return R(kCaptions[section]);
}

}  // namespace kelv
