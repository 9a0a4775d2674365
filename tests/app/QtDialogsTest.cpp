/*
 * Drives the real modal dialogs behind QtDialogs with no user present. A repeating zero-interval
 * timer is started before the call that waits in a dialog; the dialog's own event loop then runs
 * the timer, which notes what the dialog shows and answers it. The checks come after the waiting
 * call has returned and read locals that the timer's callback filled by reference.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "app/QtDialogs.h"
#include "support/Cp1251.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {
namespace {

QFileDialog* OpenDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Answers the open-file dialog as soon as it shows: `answer` runs on it.
template <typename F>
void WhenDialogShows(F answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (QFileDialog* d = OpenDialog()) {
            // Stopped before `answer` runs, so events handled while the dialog closes cannot
            // answer it a second time. The timer is freed with deleteLater because this lambda is
            // running from the timer's own signal.
            poll->stop();
            poll->deleteLater();
            answer(*d);
        }
    });
    poll->start(0);
}

TEST(QtDialogs, OpenFileShowsOD1InTheGivenFolderWithTheChosenFilter) {
    EnsureApplication();
    TempFolder folder("kelv-od1 папка");
    WriteFile(folder / "base.prm", "[GENERAL]\r\n");
    QtDialogs dialogs;
    // The set folder is the root, so the directory checked below can only come from the path
    // inside `name`.
    dialogs.SetOpenFileFolder(Utf8ToCp1251("/"));
    std::string name = folder.cp1251() + "base.prm";
    QString filter, dir, objectName, typed;
    WhenDialogShows([&](QFileDialog& d) {
        objectName = d.objectName();
        filter = d.selectedNameFilter();
        dir = d.directory().absolutePath();
        // QFileDialog makes accept() protected; called through QDialog it is public and still
        // reaches the override.
        static_cast<QDialog&>(d).accept();
    });
    ASSERT_TRUE(dialogs.OpenFile(5, name));
    EXPECT_EQ(objectName, "OD1");
    EXPECT_TRUE(filter.startsWith(QString::fromUtf8("PRM-файлы"))) << filter.toStdString();
    EXPECT_EQ(dir.toStdString() + "/", folder.path());
    EXPECT_EQ(Cp1251ToUtf8(name), folder / "base.prm");
}

TEST(QtDialogs, OpenFileCancelledLeavesTheNameAndStartsInTheProgramFolder) {
    EnsureApplication();
    TempFolder folder("kelv-od1");
    QtDialogs dialogs;
    dialogs.SetOpenFileFolder(folder.cp1251());
    // A bare name carries no folder, so here the set folder decides where the dialog opens.
    std::string name = "1cv7s.exe";
    QString dir;
    WhenDialogShows([&](QFileDialog& d) {
        dir = d.directory().absolutePath();
        d.reject();
    });
    EXPECT_FALSE(dialogs.OpenFile(4, name));
    EXPECT_EQ(name, "1cv7s.exe");
    EXPECT_EQ(dir.toStdString() + "/", folder.path());
}

TEST(QtDialogs, ConfirmationOffersOkAndCancelWithOkAsTheDefault) {
    EnsureApplication();
    QtDialogs dialogs;
    bool seen = false;
    QString caption;
    QAbstractButton* defaultButton = nullptr;
    QAbstractButton* ok = nullptr;
    int buttons = 0;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            poll->stop();
            poll->deleteLater();
            seen = true;
            caption = box->windowTitle();
            buttons = static_cast<int>(box->buttons().size());
            defaultButton = box->defaultButton();
            ok = box->button(QMessageBox::Ok);
            // Enter answers with the default button.
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
    });
    poll->start(0);
    EXPECT_TRUE(dialogs.Confirm(Ru("Вы уверены?")));
    ASSERT_TRUE(seen);
    EXPECT_EQ(caption.toStdString(), "Запуск 1С в пакетном режиме");
    EXPECT_EQ(buttons, 2);
    // The pointers are compared, never followed, as the box need not outlive Confirm. Without this
    // check two null pointers would pass as equal below.
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(defaultButton, ok);
}

}  // namespace
}  // namespace kelv::test
