/*
 * Checks when the callback given to WhenReady runs: after a paint of the task list in a shown
 * window, and with no paint asked for when the window starts minimised. An event filter on the
 * list's viewport counts paints, and the callback copies that count, which fixes the order of the
 * two events. WhenReady is called before p.start() in both tests.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include "app/MainWindow.h"
#include "app/ReadyWatch.h"
#include "testsupport/ProgramWindow.h"

namespace kelv::test {
namespace {

// Counts the paints of one widget.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False passes the event on, so the widget still paints.
        return false;
    }
};

// Runs the event loop until `done` holds, for at most 10 s.
template <typename Done>
bool ProcessEventsUntil(Done&& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asked again, so a condition met in the last round before the time limit counts.
    return done();
}

TEST(ReadyWatch, FiresOnceAfterTheFilledListIsPainted) {
    ProgramFixture p;
    TForm1& w = p.create();
    int ready = 0;
    int paintsAtReady = -1;
    PaintCounter counter;
    WhenReady(w, [&] {
        ++ready;
        paintsAtReady = counter.paints;
    });
    w.show();
    // Paints caused by showing the window are handled before the counting starts.
    QApplication::processEvents();
    w.findChild<QAbstractItemView*>("ListTask")->viewport()->installEventFilter(&counter);
    counter.paints = 0;
    p.start();
    EXPECT_EQ(ready, 0);  // the start-up is done, the list is not painted yet
    ASSERT_TRUE(ProcessEventsUntil([&] { return ready > 0; }));
    EXPECT_GE(paintsAtReady, 1);
    p.tick();
    QApplication::processEvents();
    EXPECT_EQ(ready, 1);
}

TEST(ReadyWatch, AMinimisedWindowIsReadyWithoutAPaint) {
    ProgramFixture p;
    WriteFile(p.settingsFilePath(), "[COOMON]\r\nModeExecThis=0\r\n");
    TForm1& w = p.create();
    bool ready = false;
    WhenReady(w, [&] { ready = true; });
    p.start();
    ASSERT_TRUE(w.isMinimized());
    QApplication::processEvents();
    EXPECT_TRUE(ready);
}

}  // namespace
}  // namespace kelv::test
