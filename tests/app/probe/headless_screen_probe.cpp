// Makes the application object on the headless screen of 630 x 470 pixels, maximises a window
// of that normal size and prints what the platform gave: the screen, the maximised window and
// the platform variable the program's children inherit. Run by HeadlessScreenTest.

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "app/HeadlessScreen.h"

int main(int argc, char** argv) {
    auto screen = std::make_unique<kelv::HeadlessScreen>(630, 470);
    QApplication app(argc, argv);
    screen.reset();
    QWidget window;
    window.resize(630, 470);
    window.show();
    window.showMaximized();
    QApplication::processEvents();
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    std::printf("screen %dx%d\nmaximised %d %dx%d\nplatform %s\n", area.width(), area.height(),
                window.isMaximized() ? 1 : 0, window.width(), window.height(),
                qgetenv("QT_QPA_PLATFORM").constData());
    return 0;
}
