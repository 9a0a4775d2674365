// The program icon of the window and the desktop menu.

#include <gtest/gtest.h>

#include "app/ProgramIcon.h"
#include "testsupport/ProgramWindow.h"

namespace kelv::test {
namespace {

TEST(ProgramIcon, ClockFaceOnATransparentSquareInEverySize) {
    for (int size : {16, 48, 256}) {
        const QImage image = DrawProgramIcon(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
        // The face's blue at the upper left of the centre, the arrow's red low on the right.
        const QColor face = image.pixelColor(size * 20 / 64, size * 24 / 64);
        EXPECT_EQ(face.alpha(), 255) << size;
        EXPECT_GT(face.blue(), face.red() + 60) << size;
        const QColor arrow = image.pixelColor(size * 44 / 64, size * 52 / 64);
        EXPECT_GT(arrow.red(), arrow.blue() + 60) << size;
    }
}

TEST(ProgramIcon, WindowIconHoldsTheUsualSizes) {
    EnsureApplication();
    const QIcon icon = ProgramIcon();
    for (int size : {16, 32, 48, 64})
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
}

}  // namespace
}  // namespace kelv::test
