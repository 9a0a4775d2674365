// The program's window on a real X server with a window manager (Xvfb and openbox, 1024 x 768):
// its size as the window manager reports it, that a long task line does not widen it, the
// captions of the window and its dialogs, where the About box goes, and the Russian of the
// toolkit's own dialogs. Skipped where Xvfb or the X tools are not installed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "XDesktop.h"
#include "app/AboutBox.h"
#include "app/QtDialogs.h"
#include "app/QtTranslation.h"
#include "scheduler/ui/LaunchPage.h"
#include "support/Cp1251.h"
#include "testsupport/ProgramWindow.h"
#include "testsupport/Widgets.h"

namespace kelv::test {
namespace {

const QSize kNormalSize(630, 470);
const char* const kTitle = "Запуск 1С в пакетном режиме";

std::string Utf8(const QString& text) {
    return text.toStdString();
}

bool HasCyrillic(const QString& text) {
    for (QChar c : text)
        if (c.script() == QChar::Script_Cyrillic) return true;
    return false;
}

// What one look at a dialog on the screen found.
struct Seen {
    bool shown = false;
    QString caption;
    QRect inside;
    std::vector<int> frame;
    std::vector<QString> buttons;
};

class DesktopWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string missing = XDesktop::MissingTools(); !missing.empty())
            GTEST_SKIP() << "no X desktop for the window tests: " << missing;
        desktop = &XDesktop::Shared();
    }

    // The program started in a fresh folder with the window state `modeExecThis`, a task
    // due at 09:00 whose comment is far wider than the screen, and the clock at 09:59.
    TForm1& StartProgram(int modeExecThis) {
        program.emplace();
        ProgramFixture& p = *program;
        p.clock.set("31.03.2003 09:59:00");
        WriteLongTask(p, modeExecThis);
        return p.start();
    }

    // The window's inside once the window manager has framed it and `settled` holds for it.
    QRect Placed(QWidget& window, const std::function<bool(const QRect&)>& settled) {
        QRect inside;
        ProcessEventsUntil([&] {
            inside = desktop->Geometry(window.winId());
            return !inside.isEmpty() && desktop->FrameExtents(window.winId()).size() == 4 &&
                   settled(inside);
        });
        return inside;
    }

    // Whether the window's inside changes from `was` within a second.
    bool ChangesWithinASecond(QWidget& window, const QRect& was) {
        return ProcessEventsUntil([&] { return desktop->Geometry(window.winId()) != was; }, 1.0);
    }

    // Runs `open` (which shows a modal dialog of type T), looks at the dialog once the window
    // manager has framed it, and closes it with `close`.
    template <typename T>
    Seen LookAtDialog(const std::function<void()>& open, const std::function<void(T&)>& close) {
        Seen seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                T* dialog = qobject_cast<T*>(top);
                if (!dialog || !dialog->isVisible()) continue;
                const QRect inside = desktop->Geometry(dialog->winId());
                const std::vector<int> frame = desktop->FrameExtents(dialog->winId());
                if (inside.isEmpty() || frame.size() != 4) return;
                poll.stop();
                seen = {true, desktop->Caption(dialog->winId()), inside, frame, {}};
                for (auto* box : dialog->template findChildren<QDialogButtonBox*>())
                    for (QAbstractButton* button : box->buttons())
                        seen.buttons.push_back(button->text());
                close(*dialog);
                return;
            }
        });
        poll.start(20);
        open();
        poll.stop();
        return seen;
    }

    XDesktop* desktop = nullptr;
    std::optional<ProgramFixture> program;
};

TEST_F(DesktopWindow, TheNormalSizeIs630x470AsTheWindowManagerReportsIt) {
    TForm1& w = StartProgram(2);
    const QRect inside = Placed(w, [](const QRect& r) { return r.size() == kNormalSize; });
    EXPECT_EQ(inside.size(), kNormalSize) << desktop->Describe(w.winId());
    // Framed by the window manager, and whole on the screen.
    const std::vector<int> frame = desktop->FrameExtents(w.winId());
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_GT(frame[2], 0) << "no title bar";
    const QRect screen(0, 0, XDesktop::kWidth, XDesktop::kHeight);
    EXPECT_TRUE(screen.contains(inside.adjusted(-frame[0], -frame[2], frame[1], frame[3])));
    EXPECT_EQ(Utf8(desktop->Caption(w.winId())), kTitle);
}

TEST_F(DesktopWindow, ALongTaskLineLeavesTheNormalWindowsWidth) {
    TForm1& w = StartProgram(2);
    const QRect before = Placed(w, [](const QRect& r) { return r.size() == kNormalSize; });
    ASSERT_EQ(before.size(), kNormalSize) << desktop->Describe(w.winId());
    w.launchPage().Timer2Timer();
    ASSERT_THAT(Utf8(control<QLabel>(w, "LabelTaskNOW").text()),
                ::testing::StartsWith("Очень длинный"));
    EXPECT_FALSE(ChangesWithinASecond(w, before));
    EXPECT_EQ(desktop->Geometry(w.winId()), before);
}

TEST_F(DesktopWindow, ALongTaskLineLeavesTheMaximisedWindowOnTheScreen) {
    TForm1& w = StartProgram(1);
    auto filling = [this, &w](const QRect& r) {
        const std::vector<int> frame = desktop->FrameExtents(w.winId());
        return frame.size() == 4 && r.width() + frame[0] + frame[1] == XDesktop::kWidth;
    };
    const QRect before = Placed(w, filling);
    ASSERT_TRUE(filling(before)) << desktop->Describe(w.winId());
    w.launchPage().Timer2Timer();
    ASSERT_THAT(Utf8(control<QLabel>(w, "LabelTaskNOW").text()),
                ::testing::StartsWith("Очень длинный"));
    EXPECT_FALSE(ChangesWithinASecond(w, before));
    const QRect after = desktop->Geometry(w.winId());
    EXPECT_EQ(after, before);
    EXPECT_LE(after.right(), XDesktop::kWidth - 1);
}

TEST_F(DesktopWindow, TheAboutBoxIsCaptionedAboutAndCentredOnTheScreen) {
    TForm1& w = StartProgram(2);
    Placed(w, [](const QRect& r) { return r.size() == kNormalSize; });
    // The main window away from the centre: the box must not follow it.
    w.move(0, 0);
    Placed(w, [](const QRect& r) { return r.x() < 100; });
    auto& button = control<QToolButton>(w, "SpeedButton10");
    const QPoint at = button.mapTo(&w, button.rect().center());
    bool closed = false;
    QObject::connect(&w.aboutBox(), &QDialog::finished, [&] { closed = true; });
    const Seen seen = LookAtDialog<TAboutBox>(
        [&] {
            desktop->ClickAsync(w.winId(), at.x(), at.y());  // the user's click opens it
            ProcessEventsUntil([&] { return closed; });
        },
        [](TAboutBox& box) { box.accept(); });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(Utf8(seen.caption), "About");
    const QRect outer =
        seen.inside.adjusted(-seen.frame[0], -seen.frame[2], seen.frame[1], seen.frame[3]);
    const QPoint centre(XDesktop::kWidth / 2, XDesktop::kHeight / 2);
    EXPECT_LE((outer.center() - centre).manhattanLength(), 6)
        << outer.center().x() << "," << outer.center().y();
}

TEST_F(DesktopWindow, PromptsAndMessagesHaveExactlyTheirCaptions) {
    TForm1& w = StartProgram(2);
    Placed(w, [](const QRect& r) { return r.size() == kNormalSize; });
    QtDialogs dialogs;
    dialogs.SetParent(&w);
    std::string value = "10:00";
    const Seen prompt = LookAtDialog<QInputDialog>(
        [&] { dialogs.InputQuery(Ru("Время запуска"), Ru("Введите (чч:мм)"), value); },
        [](QInputDialog& d) { d.reject(); });
    ASSERT_TRUE(prompt.shown);
    EXPECT_EQ(Utf8(prompt.caption), "Время запуска");
    const Seen message =
        LookAtDialog<QMessageBox>([&] { dialogs.ShowMessage(Ru("Файл с таким именем уже есть.")); },
                                  [](QMessageBox& box) { box.accept(); });
    ASSERT_TRUE(message.shown);
    EXPECT_EQ(Utf8(message.caption), kTitle);
}

TEST_F(DesktopWindow, TheOpenFileDialogSpeaksRussian) {
    ASSERT_TRUE(InstallQtRussian(*QCoreApplication::instance()));  // as the program's start does
    TForm1& w = StartProgram(2);
    Placed(w, [](const QRect& r) { return r.size() == kNormalSize; });
    QtDialogs dialogs;
    dialogs.SetParent(&w);
    dialogs.SetOpenFileFolder(program->folder.cp1251());
    std::string name = program->folder.cp1251() + "PRM/long.prm";
    const Seen seen = LookAtDialog<QFileDialog>([&] { EXPECT_FALSE(dialogs.OpenFile(5, name)); },
                                                [](QFileDialog& d) { d.reject(); });
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(HasCyrillic(seen.caption)) << Utf8(seen.caption);
    ASSERT_FALSE(seen.buttons.empty());
    for (const QString& text : seen.buttons) EXPECT_TRUE(HasCyrillic(text)) << Utf8(text);
}

// The program itself, as a user starts it: its own start-up (the translation, the captions)
// on the desktop. Where to click is read off the same window made in this test.
TEST_F(DesktopWindow, TheProgramItselfCaptionsItsWindowsExactlyAndSpeaksRussian) {
    TForm1& twin = StartProgram(2);
    Placed(twin, [](const QRect& r) { return r.size() == kNormalSize; });
    auto& tn1 = control<QTabWidget>(twin, "TN1");
    auto& about = control<QToolButton>(twin, "SpeedButton10");
    const QPoint aboutAt = about.mapTo(&twin, about.rect().center());
    const QPoint page4At = tn1.tabBar()->mapTo(&twin, tn1.tabBar()->tabRect(3).center());
    tn1.setCurrentIndex(3);
    QApplication::processEvents();
    auto& picker = control<QToolButton>(twin, "SpeedButton5");
    const QPoint pickerAt = picker.mapTo(&twin, picker.rect().center());
    program->close();

    TempFolder folder("kelv-desktop");
    const std::string binary = folder / ("kelvadrun-desktop-" + std::to_string(getpid()));
    std::filesystem::copy_file(KELVADRUN_BIN, binary);
    WriteFile(folder / "Kelvadrun.ini", "[COOMON]\r\nModeExecThis=2\r\n");
    const pid_t pid = desktop->StartProgram({binary}, {"QT_QPA_PLATFORM=xcb", "KELVADRUN_FOLDER="});

    // The windows of the program, by caption, once shown and framed.
    auto windowCaptioned = [&](const std::function<bool(const QString&)>& wanted) {
        unsigned long found = 0;
        ProcessEventsUntil([&] {
            for (unsigned long id : desktop->WindowsOf(pid))
                if (desktop->FrameExtents(id).size() == 4 && wanted(desktop->Caption(id)))
                    found = id;
            return found != 0;
        });
        return found;
    };
    const unsigned long main = windowCaptioned([](const QString& c) { return Utf8(c) == kTitle; });
    ASSERT_NE(main, 0u) << "the main window never showed";
    ProcessEventsUntil([&] { return desktop->Geometry(main).size() == kNormalSize; });
    EXPECT_EQ(desktop->Geometry(main).size(), kNormalSize) << desktop->Describe(main);

    desktop->Click(main, aboutAt.x(), aboutAt.y());
    const unsigned long box =
        windowCaptioned([](const QString& c) { return c.startsWith(QStringLiteral("About")); });
    ASSERT_NE(box, 0u) << "the About box never showed";
    EXPECT_EQ(Utf8(desktop->Caption(box)), "About");
    desktop->PressKey("Return");
    ProcessEventsUntil([&] {
        const auto shown = desktop->WindowsOf(pid);
        return std::find(shown.begin(), shown.end(), box) == shown.end();
    });

    desktop->Click(main, page4At.x(), page4At.y());
    desktop->Click(main, pickerAt.x(), pickerAt.y());
    const unsigned long dialog =
        windowCaptioned([](const QString& c) { return Utf8(c) != kTitle; });
    ASSERT_NE(dialog, 0u) << "the open-file dialog never showed";
    const QString caption = desktop->Caption(dialog);
    EXPECT_TRUE(HasCyrillic(caption)) << Utf8(caption);
    EXPECT_FALSE(caption.contains(QString::fromUtf8(kTitle))) << Utf8(caption);
    EXPECT_EQ(desktop->StopProgram(pid), 0);
}

}  // namespace
}  // namespace kelv::test
