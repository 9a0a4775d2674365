/*
 * Puts the program's questions and messages to the user, either through modal Qt boxes or, without
 * a desktop, as lines on standard error with a fixed answer. The Qt versions convert text with
 * ToQt on the way in and FromQt on the way out, and block until the user answers. Methods that
 * return a choice through a reference change it only when they return true, so after a cancel the
 * caller still has its old value.
 */
#include "app/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <cstdio>

#include "platform/widgets/TextCodec.h"
#include "support/Cp1251.h"
#include "support/Files.h"

namespace kelv {
namespace {

// For the UTF-8 literals of this source; texts that come from callers go through ToQt instead.
QString R(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const char* const kTitle = "Запуск 1С в пакетном режиме";

// A mask whose letters match in either case: "1c*.exe" -> "1[cC]*.[eE][xX][eE]".
QString AnyCase(const QString& mask) {
    QString out;
    for (QChar c : mask) {
        // Digits, dots, stars and letters without a case pair are copied as they are; a bracket
        // pair is needed only where the two cases differ.
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

// The prefix is not converted, so it must already be UTF-8. Text and line end go out in one call
// and are flushed at once.
void PrintLine(const std::string& prefix, const std::string& cp1251) {
    std::string text = prefix + Cp1251ToUtf8(cp1251) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

QStringList OpenFileFilters() {
    struct Entry {
        const char* description;
        const char* mask;
    };
    // The order is a contract: callers of OpenFile choose a filter by its position, counted from
    // 1, so an entry inserted in the middle shifts the numbers after it.
    const Entry entries[] = {
        {"Файлы протоколов-отчетов", "*.log"},
        {"Текстовые файлы", "*.txt"},
        {"ZIP-файлы", "*.zip"},
        {"1С*.exe", "1c*.exe"},
        {"PRM-файлы", "*.prm"},
        {"EXE-файлы", "*.exe"},
        {"Все файлы", "*"},
    };
    QStringList filters;
    for (const auto& e : entries)
        filters << R(e.description) + QStringLiteral(" (") + AnyCase(QString::fromLatin1(e.mask)) +
                       QLatin1Char(')');
    return filters;
}

void QtDialogs::ShowMessage(const std::string& text) {
    QMessageBox::information(parent_, R(kTitle), ToQt(text));
}

void QtDialogs::ShowError(const std::string& text) {
    QMessageBox::critical(parent_, R(kTitle), ToQt(text));
}

bool QtDialogs::Confirm(const std::string& text) {
    // Ok is the default button, so Enter agrees; Escape or closing the box counts as Cancel and
    // gives false.
    return QMessageBox::question(parent_, R(kTitle), ToQt(text),
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

bool QtDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                           std::string& value) {
    bool ok = false;
    QString answer = QInputDialog::getText(parent_, ToQt(caption), ToQt(prompt), QLineEdit::Normal,
                                           ToQt(value), &ok);
    // An empty answer confirmed with OK is accepted too, and empties the value.
    if (ok) value = FromQt(answer);
    return ok;
}

bool QtDialogs::OpenFile(int filterIndex, std::string& fileName) {
    QFileDialog od1(parent_);
    od1.setObjectName(QStringLiteral("OD1"));
    od1.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets the user type the name of a file that does not exist yet; the loop below then
    // asks about it.
    od1.setFileMode(QFileDialog::AnyFile);
    od1.setOption(QFileDialog::HideNameFilterDetails);
    od1.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = OpenFileFilters();
    od1.setNameFilters(filters);
    // Filter 3 selects the ZIP entry at index 2. A number outside 1 to 7 is ignored and the dialog
    // keeps its own choice.
    if (filterIndex >= 1 && filterIndex <= filters.size())
        od1.selectNameFilter(filters[filterIndex - 1]);
    const std::string folder = FolderPart(fileName);
    // A bare file name, or one whose folder is gone, opens in the folder given to
    // SetOpenFileFolder.
    od1.setDirectory(ToQt(folder.empty() || !FolderExists(folder) ? folder_ : folder));
    if (!fileName.empty()) od1.selectFile(ToQt(FileNamePart(fileName)));
    // Refusing to create a missing file shows the dialog again instead of cancelling; only a
    // cancel in the dialog itself leaves the loop. Nothing is created here: after a yes the path
    // of the missing file is simply returned.
    while (od1.exec() == QDialog::Accepted) {
        const QStringList chosen = od1.selectedFiles();
        if (chosen.isEmpty()) return false;
        const QString path = chosen.front();
        if (!QFileInfo::exists(path) &&
            !Confirm(FromQt(path) + Ru(" : файл не существует. Создать?")))
            continue;
        fileName = FromQt(path);
        return true;
    }
    return false;
}

bool QtDialogs::ChooseFolder(std::string& folder) {
    QFileDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("ODFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // As in OpenFile, a start folder that does not exist is replaced by the preset one.
    dialog.setDirectory(ToQt(FolderExists(folder) ? folder : folder_));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    folder = FromQt(dialog.selectedFiles().front());
    return true;
}

void QtDialogs::Beep(BeepKind) {
    QApplication::beep();
}

void HeadlessDialogs::ShowMessage(const std::string& text) {
    PrintLine("", text);
}

void HeadlessDialogs::ShowError(const std::string& text) {
    PrintLine("", text);
}

bool HeadlessDialogs::Confirm(const std::string& text) {
    // The given answer is printed behind the question, so the output shows what was decided
    // without a user.
    PrintLine("", text + Ru("  -> Отмена"));
    return false;
}

// The proposed value is neither printed nor changed.
bool HeadlessDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                                 std::string&) {
    PrintLine("", caption + " : " + prompt + Ru("  -> Отмена"));
    return false;
}

// Prints the proposed name and leaves it untouched.
bool HeadlessDialogs::OpenFile(int, std::string& fileName) {
    PrintLine("", fileName + Ru("  -> Отмена"));
    return false;
}

bool HeadlessDialogs::ChooseFolder(std::string& folder) {
    PrintLine("", folder + Ru("  -> Отмена"));
    return false;
}

}  // namespace kelv
