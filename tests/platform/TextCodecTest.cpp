/*
 * Checks the conversion between Qt strings and Windows-1251 text in both directions, including
 * that a character outside that code page becomes a question mark.
 */
#include "platform/widgets/TextCodec.h"

#include <gtest/gtest.h>

#include "support/Cp1251.h"

namespace kelv {
namespace {

TEST(TextCodec, ConvertsAtTheWidgetBoundary) {
    EXPECT_EQ(ToQt(Ru("Запуск 1С")), QString::fromUtf8("Запуск 1С"));
    EXPECT_EQ(FromQt(QString::fromUtf8("Ёлка")), Ru("Ёлка"));
    EXPECT_EQ(FromQt(QString::fromUtf8("漢")), "?");
    EXPECT_EQ(ToQt(""), QString());
    EXPECT_EQ(FromQt(ToQt(Ru("понедельник"))), Ru("понедельник"));
}

}  // namespace
}  // namespace kelv
