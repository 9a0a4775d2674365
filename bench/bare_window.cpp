// The yardstick of the start-up benchmark: a bare Qt main window built like the program (same
// compiler flags, same libraries linked) with four empty tabs, 630x470, shown; its first tick
// comes after 100 ms, as the program's does, prints "READY" and ends it. Run by bench_startup
// on the offscreen platform.

#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8("Запуск 1С в пакетном режиме"));
    auto* tabs = new QTabWidget(&window);
    for (const char* caption :
         {"Запуск", "Настройка Запуска", "Настройка prm-файлов", "Настройка Программы"})
        tabs->addTab(new QWidget(tabs), QString::fromUtf8(caption));
    window.setCentralWidget(tabs);
    window.resize(630, 470);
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
