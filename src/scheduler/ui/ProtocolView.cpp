#include "scheduler/ui/ProtocolView.h"

#include <QFontDatabase>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QTextCursor>

#include "platform/widgets/TextCodec.h"
#include "scheduler/Protocol.h"

namespace kelv {
namespace {

QString JoinedLines(const std::vector<std::string>& lines) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& line : lines) list << ToQt(line);
    return list.join(QLatin1Char('\n'));
}

}  // namespace

ProtocolView::ProtocolView(Protocol& protocol, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("RE_LOG"));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(false);

    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(8);
    setFont(mono);

    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);

    ShowLines(protocol.Lines());

    lineCount_ = protocol.Lines().size();

    QPointer<ProtocolView> self(this);
    Protocol::Observer observer;
    observer.reset = [self](const std::vector<std::string>& lines) {
        if (self) self->ShowLines(lines);
    };
    observer.appended = [self](const std::string& line) {
        if (self) self->AddLine(line);
    };
    protocol.AddObserver(std::move(observer));
}

void ProtocolView::ShowLines(const std::vector<std::string>& lines) {
    setPlainText(JoinedLines(lines));
    lineCount_ = lines.size();
}

void ProtocolView::AddLine(const std::string& line) {
    // Every line is a block of its own, an empty first line included (appendPlainText would
    // put the second line into the empty first block).
    QScrollBar* bar = verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (lineCount_ > 0) cursor.insertBlock();
    cursor.insertText(ToQt(line));
    ++lineCount_;
    if (atBottom) bar->setValue(bar->maximum());
}

}  // namespace kelv
