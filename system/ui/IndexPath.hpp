// Stands for the platform's index path of lists: a section and an item (a row in tables).
#pragma once

#include <compare>
#include <string>

namespace sys::ui {

struct IndexPath {
    long section = 0;
    long item = 0;

    long row() const { return item; }
    static IndexPath forItem(long item, long section) { return {section, item}; }
    static IndexPath forRow(long row, long section) { return {section, row}; }

    std::string description() const;

    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

} // namespace sys::ui
