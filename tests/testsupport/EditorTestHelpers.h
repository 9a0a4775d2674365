#pragma once
// Small helpers of the editor page tests.

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/widgets/TextCodec.h"
#include "support/Cp1251.h"

namespace kelv::test {

// A control's text as UTF-8.
inline std::string Utf8(const QString& text) {
    return Cp1251ToUtf8(FromQt(text));
}

// Clicks the entry of a list that shows `utf8Name`, as a user does; false when it is not listed.
inline bool ClickEntry(QListWidget& list, const std::string& utf8Name) {
    const auto found = list.findItems(ToQt(Utf8ToCp1251(utf8Name)), Qt::MatchExactly);
    if (found.isEmpty()) return false;
    list.scrollToItem(found.first());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(found.first()).center());
    return true;
}

inline std::vector<std::string> EntriesOf(const QListWidget& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(Utf8(list.item(i)->text()));
    return out;
}

inline void MakeFolder(const std::string& utf8Path) {
    std::filesystem::create_directories(utf8Path);
}

// Answers to the prompt for a new file's name, and the stem of the file each must make in the
// editor's own folder (with the editor's extension): folders and extensions are dropped.
struct NewFileCase {
    const char* answer;
    const char* stem;
};
inline constexpr NewFileCase kNewFileCases[] = {
    {"daily.txt", "daily"},
    {"/mnt/other/weekly", "weekly"},
    {"D:\\Batch\\monthly", "monthly"},
    {"archive.old", "archive"},
    {"../../escape", "escape"},
    {"", ""},
    {"Склад", "Склад"},
    {"Buh.prm", "Buh"},
    {"C:\\temp\\Sklad", "Sklad"},
    {"/tmp/Zarplata", "Zarplata"},
    {"../../Kassa.txt", "Kassa"},
    {"Отдел кадров", "Отдел кадров"},
};
// Where a file of those answers would land were the folders kept (relative ones from the
// editor's folder, which lies in `programFolder`); with the editor's extension.
inline std::vector<std::string> NewFileEscapes(const std::string& programFolder) {
    return {"/mnt/other/weekly", "/tmp/Zarplata", programFolder + "escape",
            programFolder + "Kassa"};
}

}  // namespace kelv::test
