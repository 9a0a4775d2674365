// The yardstick of the start-up benchmark: a bare Qt main window built like the program (same
// compiler flags, same libraries linked) with four empty tabs, 630x470, shown; its first tick
// comes after 100 ms, as the program's does, prints "READY" and ends it. Run by bench_startup
// on the offscreen platform.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

#include "BareWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    bench::BuildBareWindow(window);
    QTimer first;
    first.setSingleShot(true);
    first.setInterval(100);
    QObject::connect(&first, &QTimer::timeout, [&] {
        std::puts("READY");
        std::fflush(stdout);
        app.quit();
    });
    first.start();
    window.show();
    return app.exec();
}
