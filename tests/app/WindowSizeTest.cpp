// The window's size on the desktop: no text widens it, every page fits the normal size
// 630 x 470, and nothing on a page is squeezed below what it needs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <string>

#include "app/AboutBox.h"
#include "platform/widgets/ElidedLabel.h"
#include "scheduler/ui/LaunchPage.h"
#include "support/Cp1251.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

const QSize kNormalSize(630, 470);

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Every visible widget of `page` that is smaller than it asks to be or that lies outside the
// window, by name; the insides of scrolled areas are left out (they scroll).
std::vector<std::string> SqueezedOrOutside(QWidget& window, QWidget& page) {
    std::vector<std::string> found;
    const QRect inside = window.rect();
    // The search covers nested children too. Being visible to the window is what counts, so
    // widgets on notebook pages that are not current are passed over; a caller has to make a page
    // current before asking about it.
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->isWindow()) continue;
        bool scrolled = false;
        // Only the parents between the widget and the page are looked at. A scrolled area is
        // therefore still measured itself, while whatever lies inside it is dropped.
        for (QWidget* up = widget->parentWidget(); up && up != &page; up = up->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(up)) scrolled = true;
        if (scrolled) continue;
        // A scrolled area shows its whole inside without scrolling.
        if (auto* area = qobject_cast<QScrollArea*>(widget); area && area->widget()) {
            // The smallest size the inside can take is set against the part of the area that shows
            // it. An inside that needs 500 pixels of height in a viewport of 460 is reported,
            // since it could be seen whole only by scrolling.
            const QSize inner = area->widget()->minimumSizeHint();
            if (inner.height() > area->viewport()->height() ||
                inner.width() > area->viewport()->width())
                found.push_back(Utf8(area->widget()->objectName()) + " needs scrolling");
        }
        const QString name = widget->objectName().isEmpty()
                                 ? QString::fromLatin1(widget->metaObject()->className())
                                 : widget->objectName();
        const QRect where(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        // What the layout gives it at least: its minimum size where one is set.
        QSize wanted = widget->minimumSizeHint();
        // A minimum set on the widget wins over its hint, each direction by itself, as it does in
        // a layout. With a hint of 80x25 and a minimum width of 40, the widget has to be at least
        // 40x25, so a width of 60 passes.
        if (widget->minimumWidth() > 0) wanted.setWidth(widget->minimumWidth());
        if (widget->minimumHeight() > 0) wanted.setHeight(widget->minimumHeight());
        // One widget gives at most one of these two messages, the place coming before the size. A
        // size with a negative side is not valid, which is what a plain widget without a layout
        // hints, so such a widget is checked for its place alone.
        if (!inside.contains(where))
            found.push_back(Utf8(name) + " outside the window");
        else if (wanted.isValid() &&
                 (widget->width() < wanted.width() || widget->height() < wanted.height()))
            found.push_back(Utf8(name) + " squeezed: " + std::to_string(widget->width()) + "x" +
                            std::to_string(widget->height()) + " < " +
                            std::to_string(wanted.width()) + "x" + std::to_string(wanted.height()));
    }
    return found;
}

TEST(WindowSize, EveryPageFitsTheNormalSize) {
    ProgramFixture p;
    WriteLongTask(p, 2);
    TForm1& w = p.start();
    w.showNormal();
    QApplication::processEvents();
    // A window cannot be laid out smaller than its minimum hint, so a hint above 630 x 470 on
    // either side would push it past the normal size.
    EXPECT_LE(w.minimumSizeHint().width(), kNormalSize.width());
    EXPECT_LE(w.minimumSizeHint().height(), kNormalSize.height());
    EXPECT_EQ(w.size(), kNormalSize);
    auto& tn1 = control<QTabWidget>(w, "TN1");
    for (int i = 0; i < tn1.count(); ++i) {
        tn1.setCurrentIndex(i);
        // The page change has to be laid out before anything is measured; without this the widgets
        // could still have their earlier sizes.
        QApplication::processEvents();
        EXPECT_EQ(w.size(), kNormalSize) << Utf8(tn1.tabText(i));
        EXPECT_THAT(SqueezedOrOutside(w, *tn1.widget(i)), ::testing::IsEmpty())
            << Utf8(tn1.tabText(i));
        // Every page of an inner notebook as well.
        for (QTabWidget* inner : tn1.widget(i)->findChildren<QTabWidget*>()) {
            // The whole outer page is measured again for each inner page, because a tall inner
            // page can squeeze what stands around the notebook as well.
            for (int j = 0; j < inner->count(); ++j) {
                inner->setCurrentIndex(j);
                QApplication::processEvents();
                EXPECT_THAT(SqueezedOrOutside(w, *tn1.widget(i)), ::testing::IsEmpty())
                    << Utf8(tn1.tabText(i)) << " " << Utf8(inner->tabText(j));
            }
            // Back to the first inner page, so that a further notebook on the same page is
            // measured against the same state of this one.
            inner->setCurrentIndex(0);
        }
    }
}

TEST(WindowSize, ALongTaskLineLeavesTheWindowsSizeAlone) {
    ProgramFixture p;
    WriteLongTask(p, 2);
    TForm1& w = p.start();
    w.showNormal();
    QApplication::processEvents();
    // Both hints are taken before the tick and compared after it, so the test asks for no change
    // at all, not merely for a size that still fits.
    const QSize hint = w.sizeHint();
    const QSize minimum = w.minimumSizeHint();

    // The tick is called directly, so the test does not depend on a timer running out.
    w.launchPage().Timer2Timer();
    QApplication::processEvents();
    auto& taskNow = control<ElidedLabel>(w, "LabelTaskNOW");
    // This has to stop the test when it fails: without the long comment in the label, unchanged
    // sizes would prove nothing.
    ASSERT_THAT(Utf8(taskNow.text()), ::testing::StartsWith("Очень длинный комментарий"));
    EXPECT_EQ(w.sizeHint(), hint);
    EXPECT_EQ(w.minimumSizeHint(), minimum);
    EXPECT_EQ(w.size(), kNormalSize);
    // Cut to the label's width, whole in the tooltip.
    EXPECT_TRUE(taskNow.IsElided());
    // The cut text is measured in the label's own font, and the ellipsis, character 0x2026, counts
    // towards the width that must not be exceeded.
    EXPECT_LE(taskNow.fontMetrics().horizontalAdvance(taskNow.ShownText()), taskNow.width());
    EXPECT_TRUE(taskNow.ShownText().endsWith(QChar(0x2026)));
    EXPECT_EQ(taskNow.toolTip(), taskNow.text());

    // The maximised window gets the same question: the text may neither push it wider than the
    // usable screen nor raise its minimum.
    w.showMaximized();
    QApplication::processEvents();
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_LE(w.width(), screen.width());
    EXPECT_EQ(w.minimumSizeHint(), minimum);
}

TEST(ElidedLabel, ItsSizeHintsDoNotFollowTheText) {
    EnsureApplication();
    ElidedLabel label(QStringLiteral("short"), nullptr);
    const QSize hint = label.sizeHint();
    const QSize minimum = label.minimumSizeHint();
    // 500 wide letters need far more than the 200 pixels given below, so the label has to cut them
    // whatever font the machine has.
    label.setText(QString(500, QLatin1Char('W')));
    EXPECT_EQ(label.sizeHint(), hint);
    EXPECT_EQ(label.minimumSizeHint(), minimum);
    label.resize(200, label.height());
    EXPECT_TRUE(label.IsElided());
    EXPECT_EQ(label.toolTip(), label.text());
    label.setText(QStringLiteral("fits"));
    EXPECT_FALSE(label.IsElided());
    EXPECT_EQ(label.ShownText(), QStringLiteral("fits"));
    // With neither a text nor a fixed hint left, no old tooltip may remain.
    label.clear();
    EXPECT_EQ(label.toolTip(), QString());
}

TEST(ElidedLabel, AFixedHintStaysAndGetsTheTextWhileItIsCut) {
    EnsureApplication();
    ElidedLabel label(QStringLiteral("27.03.2003"), nullptr);
    label.SetHint(QStringLiteral("hint"));
    // At 400 pixels the ten characters of the date fit, so the tooltip is the hint alone. The 200
    // letters set afterwards do not fit, and the full text joins the hint on a line of its own.
    label.resize(400, label.height());
    EXPECT_EQ(label.toolTip(), QStringLiteral("hint"));
    label.setText(QString(200, QLatin1Char('W')));
    EXPECT_EQ(label.toolTip(), QStringLiteral("hint\n") + label.text());
}

TEST(WindowSize, UserTextsOfEveryPageAreElidedLabels) {
    ProgramFixture p;
    TForm1& w = p.start();
    // The search goes by class as well as by name: a label of the right name that is a plain
    // QLabel gives null and fails here.
    for (const char* name : {"LabelTaskNOW", "LabelWaitForEnd", "LabelDate", "Label1ExecTask"})
        EXPECT_NE(w.findChild<ElidedLabel*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST(AboutBox, ShowsInTheCentreOfTheScreen) {
    ProgramFixture p;
    TForm1& w = p.start();
    w.showNormal();
    w.move(0, 0);  // the main window away from the centre
    QApplication::processEvents();
    TAboutBox& about = w.aboutBox();
    QPoint centre;
    // Queued before the click because the click returns only once the box is closed. The timer
    // fires in the box's own event loop, reads the frame while it is on the screen and then closes
    // it.
    QTimer::singleShot(0, &about, [&] {
        centre = about.frameGeometry().center();
        about.accept();
    });
    w.SpeedButton10Click();
    const QPoint screenCentre = w.screen()->availableGeometry().center();
    // The two directions are added together, so being one pixel off in each still passes. That
    // leaves room for rounding when a side has an even number of pixels.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 2)
        << centre.x() << "," << centre.y() << " vs " << screenCentre.x() << "," << screenCentre.y();
}

}  // namespace
}  // namespace kelv::test
