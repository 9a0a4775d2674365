// ListTask's lines as its delegate paints them, against the plain delegate of Qt, pixel for
// pixel: the list as the launch page sets it up (uniform item sizes, the delegate's width of
// the widest line), rendered once with each paint in the same state.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <functional>
#include <string>
#include <vector>

#include "scheduler/ui/TaskListDelegate.h"
#include "scheduler/ui/TaskListModel.h"
#include "support/Cp1251.h"
#include "testsupport/ProgramWindow.h"

namespace kelv::test {
namespace {

// The delegate's sizes with Qt's own paint.
class PlainPaintDelegate : public TaskListDelegate {
  public:
    using TaskListDelegate::TaskListDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// A paint that puts the text one pixel lower than Qt does: the comparison must see it.
class ShiftedPaintDelegate : public TaskListDelegate {
  public:
    using TaskListDelegate::TaskListDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem moved = option;
        moved.rect.translate(0, 1);
        QStyledItemDelegate::paint(painter, moved, index);
    }
};

// The list of the launch page with its lines, one delegate of each paint.
struct TaskList {
    explicit TaskList(const std::vector<std::string>& texts, bool measured = true) {
        view.setObjectName("ListTask");
        view.setModel(&model);
        view.setUniformItemSizes(true);
        std::vector<TaskLine> lines;
        for (const std::string& text : texts) lines.push_back({text, "/TASK/" + text + ".ini"});
        if (measured) {
            for (TaskListDelegate* delegate :
                 std::initializer_list<TaskListDelegate*>{&own, &plain, &shifted})
                delegate->SetLines(lines, view.font());
        }
        model.SetLines(texts);
        view.setItemDelegate(&own);
        view.resize(240, 200);
        view.show();
        QApplication::setActiveWindow(&view);
    }

    QImage Render(QStyledItemDelegate& delegate) {
        view.setItemDelegate(&delegate);
        QApplication::processEvents();
        return view.grab().toImage();
    }

    const bool haveApplication = (EnsureApplication(), true);
    QListView view;
    TaskListModel model{&view};
    TaskListDelegate own{&view};
    PlainPaintDelegate plain{&view};
    ShiftedPaintDelegate shifted{&view};
    QWidget other;  // a window to make active instead of the list's
};

std::vector<std::string> Lines() {
    return {
        Ru("База Бухгалтерия (пн, ср, пт) 10:00"),
        "Warehouse base [Mon Tue] 08:30",
        Ru("Зарплата и кадры — ежедневно, 23:45, упаковка в архив ZIP"),
        "",
        Ru("Очень длинная строка задачи, которая не помещается в окно списка и уходит далеко "
           "вправо за его край: Склад, Торговля, Бухгалтерия, Зарплата 07:15"),
        Ru("йцукен ЁЖЩЪ gjpqy 0123456789 !@#$%^&*() «кавычки»"),
    };
}

struct Case {
    const char* name;
    std::function<void(TaskList&)> set;
};

TEST(TaskListPaint, DrawsTheSamePixelsAsThePlainDelegate) {
    const Case cases[] = {
        {"unchecked, nothing selected", [](TaskList&) {}},
        {"checked lines",
         [](TaskList& l) {
             l.model.SetCheckState(0, Qt::Checked);
             l.model.SetCheckState(2, Qt::Checked);
             l.model.SetCheckState(3, Qt::Checked);
             l.model.SetCheckState(4, Qt::Checked);
         }},
        {"a selected line",
         [](TaskList& l) {
             l.view.selectionModel()->select(l.model.index(1), QItemSelectionModel::Select);
             l.model.SetCheckState(1, Qt::Checked);
         }},
        {"the current line with focus",
         [](TaskList& l) {
             l.view.setFocus();
             l.view.selectionModel()->setCurrentIndex(l.model.index(2),
                                                      QItemSelectionModel::ClearAndSelect);
         }},
        {"the current empty line with focus, not selected",
         [](TaskList& l) {
             l.view.setFocus();
             l.view.selectionModel()->setCurrentIndex(l.model.index(3),
                                                      QItemSelectionModel::NoUpdate);
         }},
        {"the current line with focus, not selected",
         [](TaskList& l) {
             l.view.setFocus();
             l.view.selectionModel()->setCurrentIndex(l.model.index(5),
                                                      QItemSelectionModel::NoUpdate);
         }},
        {"scrolled sideways",
         [](TaskList& l) {
             l.view.selectionModel()->select(l.model.index(4), QItemSelectionModel::Select);
             l.view.horizontalScrollBar()->setValue(l.view.horizontalScrollBar()->maximum() / 2);
         }},
        {"scrolled to the end",
         [](TaskList& l) {
             l.view.horizontalScrollBar()->setValue(l.view.horizontalScrollBar()->maximum());
         }},
        {"a disabled list",
         [](TaskList& l) {
             l.model.SetCheckState(0, Qt::Checked);
             l.view.selectionModel()->select(l.model.index(2), QItemSelectionModel::Select);
             l.view.setEnabled(false);
         }},
        {"an inactive window",
         [](TaskList& l) {
             l.view.selectionModel()->select(l.model.index(0), QItemSelectionModel::Select);
             l.other.show();
             QApplication::setActiveWindow(&l.other);
         }},
    };
    for (const Case& c : cases) {
        TaskList list(Lines());
        // The style the delegate draws the text for itself (others are left to Qt).
        ASSERT_EQ(list.view.style()->name().toLower().toStdString(), "fusion");
        ASSERT_GT(list.view.horizontalScrollBar()->maximum(), 0) << "the longest line fits";
        c.set(list);
        const QImage own = list.Render(list.own);
        const QImage plain = list.Render(list.plain);
        ASSERT_EQ(own.size(), plain.size()) << c.name;
        EXPECT_TRUE(own == plain) << c.name;
    }
}

// The states the cases make are those the list shows.
TEST(TaskListPaint, CasesReachTheStatesTheyName) {
    TaskList list(Lines());
    list.view.setFocus();
    EXPECT_TRUE(list.view.hasFocus());
    list.view.horizontalScrollBar()->setValue(list.view.horizontalScrollBar()->maximum());
    EXPECT_GT(list.view.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(list.view.isActiveWindow());
    list.other.show();
    QApplication::setActiveWindow(&list.other);
    EXPECT_FALSE(list.view.isActiveWindow());
}

// Lines measured before the widest came: the widest is cut short at its item's end, as the
// plain delegate cuts it.
TEST(TaskListPaint, DrawsALineCutShortAsThePlainDelegate) {
    TaskList list(Lines(), /*measured=*/false);
    list.view.selectionModel()->select(list.model.index(4), QItemSelectionModel::Select);
    const QImage own = list.Render(list.own);
    EXPECT_TRUE(own == list.Render(list.plain));
}

TEST(TaskListPaint, TheComparisonSeesALineMovedByOnePixel) {
    TaskList list(Lines());
    const QImage plain = list.Render(list.plain);
    EXPECT_FALSE(plain == list.Render(list.shifted));
}

}  // namespace
}  // namespace kelv::test
