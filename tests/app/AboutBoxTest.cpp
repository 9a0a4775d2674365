/*
 * Checks the About box inside the running program and on its own, then the JPEG decoding of the
 * icon data and the open dialog's filter list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "app/AboutBox.h"
#include "app/JpegImage.h"
#include "app/ProgramIconData.h"
#include "app/QtDialogs.h"
#include "scheduler/ui/LaunchPage.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

TEST(AboutBox, ShowsTheVersionOfTheProgramModally) {
    ProgramFixture p;
    TForm1& w = p.start();
    TAboutBox& about = w.aboutBox();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(control<QLabel>(about, "Version").text(), "Version  1.00  (27.03.2003)");
    bool wasModal = false;
    // Queued before the box opens, because the emit below returns only once the modal box closes:
    // the box's own event loop runs this lambda, which notes the state and then clicks OK. Queued
    // after the emit, it would come too late and the test would hang.
    QTimer::singleShot(0, &about, [&] {
        wasModal = about.isVisible() && about.isModal();
        click(about, "OKButton");
    });
    emit w.launchPage().aboutRequested();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
    // The text differs from the one checked before opening, which shows that the version is filled
    // in on the way to showing the box.
    EXPECT_EQ(control<QLabel>(about, "Version").text(), "1.03 (30.03.2003)");
}

TEST(AboutBox, HoldsItsTextsAndTheDecodedIcon) {
    // Qt widgets need an application object, and no program fixture creates one here.
    EnsureApplication();
    TAboutBox about;
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.size(), QSize(298, 310));
    EXPECT_EQ(control<QLabel>(about, "ProductName").text(), "Kelvadrun.exe");
    EXPECT_EQ(control<QLabel>(about, "ProductName").font().pixelSize(), 21);
    EXPECT_TRUE(control<QPushButton>(about, "OKButton").isDefault());
    EXPECT_EQ(control<QTextEdit>(about, "Memo1").toPlainText().toStdString(),
              "Программа Kelvadrun.exe\n\nНастройка и запуск 1C в пакетном режиме.\n\n"
              "Windows-95/98/2000\n==========");
    EXPECT_EQ(control<QTextEdit>(about, "Memo1").alignment(), Qt::AlignHCenter);
    EXPECT_TRUE(control<QTextEdit>(about, "Memo1").isReadOnly());
    QPixmap icon = control<QLabel>(about, "ProgramIcon").pixmap();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(64, 64));
}

TEST(JpegImage, DecodesTheIconAndRefusesDamagedData) {
    QImage icon = DecodeJpeg(kProgramIconJpeg, kProgramIconJpegSize);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(64, 64));
    // The corner is the silver background, the middle the blue face.
    EXPECT_NEAR(qRed(icon.pixel(0, 0)), 0xC0, 12);
    // Channels are compared with each other, since JPEG is lossy and exact values may shift.
    EXPECT_GT(qBlue(icon.pixel(20, 40)), qRed(icon.pixel(20, 40)));

    // Starts as a JPEG does but stops after ten bytes, so a check of the opening bytes alone would
    // let it pass.
    const unsigned char garbage[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
    EXPECT_TRUE(DecodeJpeg(garbage, sizeof garbage).isNull());
    EXPECT_TRUE(DecodeJpeg(nullptr, 0).isNull());
}

TEST(OpenFileDialog, HasTheSevenNumberedFilters) {
    const QStringList filters = OpenFileFilters();
    // Ends the test on a wrong count, as the loop below indexes filters up to 6.
    ASSERT_EQ(filters.size(), 7);
    const char* descriptions[] = {"Файлы протоколов-отчетов",
                                  "Текстовые файлы",
                                  "ZIP-файлы",
                                  "1С*.exe",
                                  "PRM-файлы",
                                  "EXE-файлы",
                                  "Все файлы"};
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(filters[i].startsWith(QString::fromUtf8(descriptions[i]) + " (")) << i;
    EXPECT_EQ(filters[3].toStdString(), "1С*.exe (1[cC]*.[eE][xX][eE])");
    EXPECT_EQ(filters[6].toStdString(), "Все файлы (*)");
}

}  // namespace
}  // namespace kelv::test
