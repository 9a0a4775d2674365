#include "scheduler/ui/TaskListDelegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QStyleOptionViewItem>
#include <string>
#include <vector>

#include "scheduler/ui/TaskListModel.h"
#include "testsupport/ProgramWindow.h"

namespace kelv::test {
namespace {

int Advance(const std::string& text) {
    return QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdString(text));
}

// The width the first line of the list asks for, once the delegate was given `lines`: as
// wide as the widest line whichever line is first.
int ItemWidth(const std::vector<TaskLine>& lines) {
    TaskListModel model;
    std::vector<std::string> texts;
    for (const TaskLine& line : lines) texts.push_back(line.text);
    model.SetLines(texts);
    const QFont font = QApplication::font();
    TaskListDelegate delegate;
    delegate.SetLines(lines, font);
    QStyleOptionViewItem option;
    option.font = font;
    option.fontMetrics = QFontMetrics(font);
    return delegate.sizeHint(option, model.index(0)).width();
}

// More lines come near the widest than are measured: the widest is found wherever it stands,
// and their order does not change the width the lines get.
TEST(TaskListDelegate, FindsTheWidestOfManyNearlyAsWideLinesInAnyOrder) {
    EnsureApplication();
    std::vector<TaskLine> plain;
    for (int i = 0; i < 100; ++i) {
        const std::string number = std::to_string(1000 + i);
        plain.push_back({std::string(60, 'n') + number, "/p/" + number + ".ini"});
    }
    // The widest, after the first 64 lines: all of them are near it by the table.
    std::vector<TaskLine> lines = plain;
    lines[90].text = std::string(59, 'n') + "m" + "1090";
    ASSERT_GT(Advance(lines[90].text), Advance(plain[90].text));

    const int width = ItemWidth(lines);
    EXPECT_GT(width, ItemWidth(plain));
    EXPECT_EQ(ItemWidth({lines.rbegin(), lines.rend()}), width);
}

}  // namespace
}  // namespace kelv::test
