#pragma once
// The seven weekday rows of the profile page: a row is its day's label followed by the day's
// launch time, or by nothing when the day has none. Windows-1251 texts.

#include <array>
#include <string>

namespace kelv {

// "Понедельник  | " ... "Воскресенье  | ": the day's name padded to 13 characters, "|", blank.
const std::array<std::string, 7>& WeekdayRowLabels();
// What the rows hold before any profile is loaded: the labels without their final blank.
const std::array<std::string, 7>& InitialWeekdayRows();
// The time a row text holds: its second word between blanks and bars; empty for a bare label.
std::string RowTime(const std::string& rowText);

}  // namespace kelv
