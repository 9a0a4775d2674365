#pragma once
// Where the items of a radio group with several columns go: column by column, each column
// holding as many items as the first (5 items in 3 columns: 2, 2 and 1).

namespace kelv {

struct RadioCell {
    int row = 0;
    int column = 0;
};

inline RadioCell RadioGroupCell(int item, int itemCount, int columns) {
    if (columns < 1) columns = 1;
    const int rows = itemCount <= 0 ? 1 : (itemCount + columns - 1) / columns;
    return {item % rows, item / rows};
}

}  // namespace kelv
