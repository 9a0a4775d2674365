// The toolkit's standard dialogs in Russian once Qt's own translation is loaded.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "app/QtTranslation.h"
#include "testsupport/ProgramWindow.h"

namespace kelv::test {
namespace {

// One Cyrillic letter is enough, so a mixed text passes; an empty text does not.
bool HasCyrillic(const QString& text) {
    for (QChar c : text)
        if (c.script() == QChar::Script_Cyrillic) return true;
    return false;
}

// The texts a user reads on the buttons of every button box of `dialog`.
std::vector<QString> ButtonTexts(QWidget& dialog) {
    std::vector<QString> texts;
    for (auto* box : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons()) texts.push_back(button->text());
    return texts;
}

// The translation is installed once for the whole suite, on the application object that the tests
// share, and its result is kept in a static for them. EnsureApplication comes first because the
// instance pointer is dereferenced right after it.
class QtRussian : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        EnsureApplication();
        installed = InstallQtRussian(*QCoreApplication::instance());
    }
    static bool installed;
};
bool QtRussian::installed = false;

TEST_F(QtRussian, IsInstalled) {
    EXPECT_TRUE(installed) << "qtbase_ru.qm missing: install qt6-translations-l10n";
}

TEST_F(QtRussian, TheOpenFileDialogSpeaksRussian) {
    ASSERT_TRUE(installed);
    QFileDialog dialog;
    // Qt's own widgets are needed here: the button boxes and labels looked up below are children
    // of the dialog only when it is not a native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    const std::vector<QString> buttons = ButtonTexts(dialog);
    // With no buttons the loop below would pass without checking anything.
    ASSERT_FALSE(buttons.empty());
    for (QString text : buttons) {
        EXPECT_TRUE(HasCyrillic(text)) << text.toStdString();
        // The ampersand marks the shortcut letter. Left in, an untranslated "&Open" would differ
        // from "Open" and slip past the next check.
        text.remove(QLatin1Char('&'));
        EXPECT_NE(text, QStringLiteral("Open"));
        EXPECT_NE(text, QStringLiteral("Cancel"));
    }
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(HasCyrillic(label->text())) << name << ": " << label->text().toStdString();
    }
    EXPECT_TRUE(HasCyrillic(dialog.windowTitle())) << dialog.windowTitle().toStdString();
}

TEST_F(QtRussian, PromptsAndConfirmationsSpeakRussian) {
    ASSERT_TRUE(installed);
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    // Looked up by its standard role, so the button is found whatever its text says.
    const QString cancel = box.button(QMessageBox::Cancel)->text();
    EXPECT_TRUE(HasCyrillic(cancel)) << cancel.toStdString();
    QInputDialog prompt;
    prompt.setLabelText(QStringLiteral("p"));
    prompt.show();  // the buttons are made when it shows
    const std::vector<QString> buttons = ButtonTexts(prompt);
    prompt.hide();
    ASSERT_EQ(buttons.size(), 2u);
    for (const QString& text : buttons) {
        // "OK" may stay in Latin letters; any other text must hold Cyrillic.
        if (text != QStringLiteral("OK")) {
            EXPECT_TRUE(HasCyrillic(text)) << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace kelv::test
