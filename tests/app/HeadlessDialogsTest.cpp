/*
 * Runs the dialogs that need no window and compares what they print, and the answers they give,
 * with the expected text and refusals.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "app/QtDialogs.h"
#include "support/Cp1251.h"
#include "testsupport/TempFolder.h"

namespace kelv::test {
namespace {

using ::testing::HasSubstr;

// Standard error of the block, as written.
template <typename F>
std::string StderrOf(F block) {
    TempFolder folder("kelv-stderr");
    const std::string path = folder / "err.txt";
    // Text still buffered belongs to the real standard error and must leave before descriptor 2 is
    // redirected.
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
    block();
    // Pushes the block's buffered output into the file while descriptor 2 still leads there; after
    // the dup2 below it would miss the capture.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return ReadFile(path);
}

TEST(HeadlessDialogs, PrintBoxesInUtf8AndAnswerTheSafeWay) {
    HeadlessDialogs dialogs;
    // All start as true, so a false afterwards can only come from the dialogs' answers.
    bool confirmed = true, entered = true, opened = true;
    std::string value = Ru("база"), file = "/p/a.prm";
    const std::string err = StderrOf([&] {
        dialogs.ShowMessage(Ru("Одна копия приложения"));
        dialogs.ShowError(Ru("ОШИБКА ЗАПУСКА : x"));
        confirmed = dialogs.Confirm(Ru("Удалить?"));
        entered = dialogs.InputQuery(Ru("Новый файл"), Ru("Имя : "), value);
        opened = dialogs.OpenFile(5, file);
        dialogs.Beep(BeepKind::Error);
    });
    EXPECT_EQ(err,
              "Одна копия приложения\nОШИБКА ЗАПУСКА : x\nУдалить?  -> Отмена\n"
              "Новый файл : Имя :   -> Отмена\n/p/a.prm  -> Отмена\n");
    EXPECT_FALSE(confirmed);
    EXPECT_FALSE(entered);
    EXPECT_FALSE(opened);
    // A cancelled query must leave the caller's text and path as they were.
    EXPECT_EQ(value, Ru("база"));
    EXPECT_EQ(file, "/p/a.prm");
}

}  // namespace
}  // namespace kelv::test
