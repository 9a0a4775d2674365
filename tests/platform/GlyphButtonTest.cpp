/*
 * Checks that a glyph button stays without an icon until it is first shown, on a tab page opened
 * later as well as on a plain widget, and that the late icon leaves its size hint unchanged.
 */
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include "platform/widgets/Glyphs.h"
#include "testsupport/ProgramWindow.h"

namespace kelv {
namespace {

TEST(GlyphButton, DrawsItsGlyphWhenItsPageIsFirstShown) {
    test::EnsureApplication();
    QTabWidget tabs;
    tabs.addTab(new QWidget(&tabs), QStringLiteral("first"));
    auto* page = new QWidget(&tabs);
    QToolButton* button = MakeGlyphButton(page, "SB_New", Glyph::New, "hint");
    tabs.addTab(page, QStringLiteral("second"));
    tabs.show();
    EXPECT_TRUE(button->icon().isNull());  // its page has not been opened
    // Taken while the icon is still empty, to compare with the size after the page is opened.
    const QSize withoutGlyph = button->sizeHint();
    tabs.setCurrentIndex(1);
    ASSERT_FALSE(button->icon().isNull());
    EXPECT_EQ(button->sizeHint(), withoutGlyph);  // the page is laid out as before
    EXPECT_FALSE(button->icon().pixmap(16, 16).isNull());
    EXPECT_EQ(button->objectName(), QStringLiteral("SB_New"));
}

TEST(GlyphButton, OnAShownPageHasItsGlyphBeforeItIsPainted) {
    test::EnsureApplication();
    QWidget page;
    QToolButton* button = MakeGlyphButton(&page, "SB_Save", Glyph::Save, "hint");
    EXPECT_TRUE(button->icon().isNull());
    page.show();
    // No event loop runs between show() and this check, so the icon must come from the showing
    // itself.
    EXPECT_FALSE(button->icon().isNull());
}

}  // namespace
}  // namespace kelv
