// What a second of the waiting window costs the toolkit: the date label and the gauge repaint
// where they changed, and no layout of the window is asked to lay itself out again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/widgets/ElidedLabel.h"
#include "scheduler/ui/LaunchPage.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

// The paints (in the coordinates of the window) and the layout requests of every widget of
// the application while it is installed.
class EventLog : public QObject {
  public:
    EventLog() { qApp->installEventFilter(this); }
    ~EventLog() override { qApp->removeEventFilter(this); }

    struct Paint {
        std::string widget;
        QRect rect;
    };
    std::vector<Paint> paints;
    std::map<std::string, int> layoutRequests;  // by object name ("" for unnamed ones)

    void Clear() {
        paints.clear();
        layoutRequests.clear();
    }
    int LayoutRequests() const {
        int all = 0;
        for (const auto& entry : layoutRequests) all += entry.second;
        return all;
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget) return false;
        const std::string name = widget->objectName().toStdString();
        if (event->type() == QEvent::Paint) {
            const QRect rect = static_cast<QPaintEvent*>(event)->rect();
            paints.push_back(
                {name, rect.translated(widget->mapTo(widget->window(), QPoint(0, 0)))});
        } else if (event->type() == QEvent::LayoutRequest) {
            ++layoutRequests[name];
        }
        return false;
    }
};

// Delivers what is posted, and what that posts in turn: a layout asks the one around it only
// when it is delivered its own request.
void Settle() {
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
}

QImage OnScreen(QWidget& widget) {
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    return widget.screen()
        ->grabWindow(widget.window()->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QRect InWindow(QWidget& widget) {
    return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

// A label and a plain one beside it in a row, shown.
struct LabelRow {
    QWidget window;
    ElidedLabel* label = nullptr;
    QLabel* other = nullptr;

    LabelRow() {
        auto* row = new QHBoxLayout(&window);
        label = new ElidedLabel(QStringLiteral("19.12.2026 11:00:00   (суббота)"), &window);
        row->addWidget(label, 1);
        other = new QLabel(QStringLiteral("x"), &window);
        row->addWidget(other);
        window.resize(400, 40);
        window.show();
        Settle();
    }
};

TEST(ElidedLabel, ANewTextRepaintsTheLabelAndLeavesTheLayoutsAlone) {
    EnsureApplication();
    LabelRow row;
    const QRect geometry = row.label->geometry();
    EventLog log;
    row.label->setText(QStringLiteral("19.12.2026 11:00:01   (суббота)"));
    Settle();
    EXPECT_EQ(log.LayoutRequests(), 0);
    ASSERT_FALSE(log.paints.empty());
    EXPECT_FALSE(row.label->isHidden());
    EXPECT_TRUE(row.label->isVisible());
    EXPECT_EQ(row.label->geometry(), geometry);
    EXPECT_EQ(row.label->toolTip(), row.label->text());
    // What is on the screen is the new text, as a whole paint of the label draws it.
    const QImage shown = OnScreen(*row.label);
    row.label->repaint();
    EXPECT_TRUE(shown == OnScreen(*row.label));

    // The row still follows a change that does move things.
    row.other->setText(QStringLiteral("a text far wider than one letter"));
    Settle();
    EXPECT_GT(log.LayoutRequests(), 0);
    EXPECT_LT(row.label->width(), geometry.width());
}

TEST(ElidedLabel, AHiddenLabelTakesItsTextAndStaysHidden) {
    EnsureApplication();
    LabelRow row;
    const int wide = row.label->width();
    row.label->hide();
    Settle();
    EXPECT_GT(row.other->width(), wide);  // the row gave the other label the room
    row.label->setText(QStringLiteral("later"));
    Settle();
    EXPECT_TRUE(row.label->isHidden());
    EXPECT_FALSE(row.label->isVisible());
    row.label->show();
    Settle();
    EXPECT_TRUE(row.label->isVisible());
    EXPECT_EQ(row.label->width(), wide);
    EXPECT_EQ(row.label->ShownText(), QStringLiteral("later"));
}

// A text that fits is drawn as QLabel draws it, with the frame too.
TEST(ElidedLabel, ATextThatFitsLooksAsInAPlainLabel) {
    EnsureApplication();
    for (const int frame :
         {int(QFrame::NoFrame), QFrame::Box | QFrame::Plain, QFrame::Panel | QFrame::Sunken}) {
        const QString text = QStringLiteral("19.12.2026 11:00:01   (суббота)");
        ElidedLabel elided(text, nullptr);
        QLabel plain(text);
        plain.setIndent(0);  // a framed QLabel moves its text in by half an x; this one does not
        for (QLabel* label : {static_cast<QLabel*>(&elided), &plain}) {
            label->setFrameStyle(frame);
            label->resize(300, 24);
        }
        ASSERT_FALSE(elided.IsElided());
        const QImage shown = elided.grab().toImage();
        EXPECT_FALSE(shown.isNull());
        EXPECT_TRUE(shown == plain.grab().toImage()) << "frame style " << frame;
    }
}

// A tick of Timer1 while scanning and nothing is due: the date label and the moving end of
// the gauge are repainted, nothing else is, and no layout of the window is redone.
TEST(IdleSecond, ATickRepaintsTheDateAndTheGaugeAndNothingElse) {
    ProgramFixture p;
    TForm1& w = p.start();
    w.showNormal();
    w.resize(630, 470);
    w.launchPage().SpeedButton7Click();
    Settle();
    p.clock.set("31.03.2003 09:59:01");
    p.tick();
    Settle();

    auto& date = control<QLabel>(w, "LabelDate");
    auto& gauge = control<QWidget>(w, "Gauge1");
    EventLog log;
    p.clock.set("31.03.2003 09:59:02");
    p.tick();
    Settle();

    EXPECT_EQ(date.text().toStdString(), "31.03.2003 09:59:02   (понедельник)");
    EXPECT_EQ(log.LayoutRequests(), 0);
    bool datePainted = false;
    bool gaugePainted = false;
    for (const auto& paint : log.paints) {
        const bool inDate = InWindow(date).contains(paint.rect);
        const bool inGauge = InWindow(gauge).contains(paint.rect);
        EXPECT_TRUE(inDate || inGauge) << paint.widget << " painted outside the date and gauge";
        if (paint.widget == "LabelDate") datePainted = true;
        if (paint.widget == "Gauge1") {
            gaugePainted = true;
            EXPECT_LT(paint.rect.width(), gauge.width() / 4);
        }
    }
    EXPECT_TRUE(datePainted);
    EXPECT_TRUE(gaugePainted);
}

}  // namespace
}  // namespace kelv::test
