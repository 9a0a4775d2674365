// The yardstick of the idle benchmark: the bare window of bench/bare_window.cpp (four empty
// tabs, 630x470) with a status label whose text a 1 s timer sets to the date and time, as
// the program's LabelDate is set. It runs until it is ended by a signal.

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>

#include "BareWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    bench::BuildBareWindow(window);
    auto* label = new QLabel(QStringLiteral("..."), &window);
    window.statusBar()->addWidget(label);
    QTimer tick;
    tick.setInterval(1000);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        label->setText(
            QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    });
    tick.start();
    window.show();
    std::puts("READY");
    std::fflush(stdout);
    return app.exec();
}
