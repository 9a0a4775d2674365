#pragma once
// Finding controls by their names and working them as a user would.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QString>
#include <QTest>
#include <QWidget>

namespace kelv::test {

// The child of `root` called `name`; fails the test (and throws) when there is none.
template <typename T>
T& control(QObject& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        ADD_FAILURE() << "no control named " << name;
        throw std::runtime_error(std::string("no control named ") + name);
    }
    return *found;
}

// Clicks the button called `name` (it must be enabled, as for a user).
inline void click(QObject& root, const char* name) {
    auto& button = control<QAbstractButton>(root, name);
    EXPECT_TRUE(button.isEnabled()) << name << " is disabled";
    QTest::mouseClick(&button, Qt::LeftButton);
}

}  // namespace kelv::test
