#pragma once
// The window of the yardsticks (bare_window.cpp, label_window.cpp): a Qt main window with the
// program's caption and four empty tabs, 630x470, built as the program builds its own.

#include <QMainWindow>
#include <QString>
#include <QTabWidget>
#include <QWidget>

namespace bench {

inline void BuildBareWindow(QMainWindow& window) {
    window.setWindowTitle(QString::fromUtf8("Запуск 1С в пакетном режиме"));
    auto* tabs = new QTabWidget(&window);
    for (const char* caption :
         {"Запуск", "Настройка Запуска", "Настройка prm-файлов", "Настройка Программы"})
        tabs->addTab(new QWidget(tabs), QString::fromUtf8(caption));
    window.setCentralWidget(tabs);
    window.resize(630, 470);
}

}  // namespace bench
