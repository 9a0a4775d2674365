// The yardstick of the start-up benchmark: a bare Qt main window built like the program (same
// compiler flags, same libraries linked), shown, with the same 100 ms first tick; at that tick
// it prints "READY" and ends. Run by bench_startup, on the offscreen platform.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8("Запуск 1С в пакетном режиме"));
    window.resize(630, 470);
    QTimer first;
    first.setSingleShot(true);
    first.setInterval(100);
    QObject::connect(&first, &QTimer::timeout, [&] {
        window.showMaximized();
        std::puts("READY");
        std::fflush(stdout);
        QTimer::singleShot(0, &app, &QApplication::quit);
    });
    first.start();
    window.show();
    return app.exec();
}
