/*
 * Builds both sets of weekday labels once, on first use, from one list of names, and reads a
 * launch time back out of a row's text.
 */
#include "tasks/ui/WeekdayRows.h"

#include "support/Cp1251.h"
#include "support/Text.h"

namespace kelv {

namespace {

std::array<std::string, 7> MakeLabels(const char* ending) {
    const char* names[7] = {"Понедельник", "Вторник", "Среда",      "Четверг",
                            "Пятница",     "Суббота", "Воскресенье"};
    std::array<std::string, 7> labels;
    for (size_t i = 0; i < 7; ++i) {
        std::string name = Ru(names[i]);
        // Padded after Ru, where a letter takes one byte: "Среда" gets 8 blanks, while its UTF-8
        // form, 10 bytes long, would get 3.
        name.resize(13, ' ');
        labels[i] = name + ending;
    }
    return labels;
}

}  // namespace

const std::array<std::string, 7>& WeekdayRowLabels() {
    static const std::array<std::string, 7> labels = MakeLabels("| ");
    return labels;
}

const std::array<std::string, 7>& InitialWeekdayRows() {
    static const std::array<std::string, 7> rows = MakeLabels("|");
    return rows;
}

std::string RowTime(const std::string& rowText) {
    static const CharSet blankAndBar = MakeCharSet(" |");
    std::string time = ExtractWord(blankAndBar, rowText, 2);
    StripChars(blankAndBar, time);
    return time;
}

}  // namespace kelv
