#include "app/ReadyWatch.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "app/MainWindow.h"

namespace kelv {
namespace {

// A paint that never comes (a window the platform does not show) does not hold the ready
// back longer than this.
constexpr int kPaintWaitMs = 3000;

// Waits for the first paint of the list's viewport, then calls `then` after it.
class FirstPaint : public QObject {
  public:
    FirstPaint(QWidget& viewport, std::function<void()> then)
        : QObject(&viewport), then_(std::move(then)) {
        viewport.installEventFilter(this);
        QTimer::singleShot(kPaintWaitMs, this, [this] { Fire(); });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint has been done, not before it.
            QTimer::singleShot(0, this, [this] { Fire(); });
        }
        return false;
    }

  private:
    void Fire() {
        if (!then_) return;
        auto then = std::move(then_);
        then_ = nullptr;
        deleteLater();
        then();
    }

    std::function<void()> then_;
};

bool CanBePainted(QWidget& widget) {
    const QWidget* top = widget.window();
    return widget.isVisible() && !top->isMinimized() && top->windowHandle() &&
           top->windowHandle()->isVisible();
}

}  // namespace

void WhenReady(TForm1& window, std::function<void()> then) {
    auto shared = std::make_shared<std::function<void()>>(std::move(then));
    QPointer<TForm1> self(&window);
    QObject::connect(&window, &TForm1::startupFinished, &window, [self, shared] {
        if (!*shared || !self) return;
        auto then = std::move(*shared);
        *shared = nullptr;
        auto* list = self->findChild<QAbstractItemView*>(QStringLiteral("ListTask"));
        if (!list || !CanBePainted(*list->viewport())) {
            QTimer::singleShot(0, self, then);
            return;
        }
        new FirstPaint(*list->viewport(), then);
    });
}

}  // namespace kelv
