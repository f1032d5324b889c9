/*
 * Copies rows from a stepping SQLite statement into a flat array of fixed-size cells and turns a
 * cell into a Value on request. The kind of reading is worked out once per property in the
 * constructor, so that `append` only walks the stored columns. Text cells hold offsets into the
 * shared buffer, not pointers, which lets the buffer grow and rows be reordered without touching
 * the texts. A single column can also be read without a table, through the same cell code.
 */
#include "system/objectdb/RowTable.hpp"

#include "system/objectdb/Statement.hpp"

#include <algorithm>
#include <bit>
#include <numeric>
#include <sqlite3.h>

namespace sys::objectdb {

// Keeps the schema's address, not a copy, so the schema must outlive the table.
RowTable::RowTable(const ObjectSchema& schema)
    : schema_(&schema)
    , width_(schema.properties().size()) {
    for (std::size_t i = 0; i < width_; ++i) {
        // Lists get no entry here but still count in width_, so a property's index is also its
        // cell's index within a row.
        if (const auto reading = readingOf(schema.properties()[i]); reading != Reading::none) {
            columns_.push_back({reading, static_cast<std::uint32_t>(i)});
        }
    }
}

void RowTable::clear() {
    rowNumbers_.clear();
    texts_.clear(); // the cells are written over by the next rows
}

// Inline: called for every cell of a read. Each column is asked for its value once, and the
// value for its content; the connections run without SQLite's mutex, so the value needs no
// more protection than the statement has. Lists have no column: their readings are never
// asked for.
[[gnu::always_inline]] inline void RowTable::readCell(sqlite3_stmt* statement, int column,
                                                      Reading reading, TextBuffer& texts,
                                                      Cell& cell) {
    sqlite3_value* const value = sqlite3_column_value(statement, column);
    switch (reading) {
    case Reading::text:
        // A NULL text comes without a pointer; the size is asked after the text, as SQLite
        // makes the text first. SQLite's texts stay below 2 GB.
        if (const auto* text = sqlite3_value_text(value)) {
            // The length is in bytes, so a text with zero bytes inside is kept whole.
            const auto length = static_cast<std::uint32_t>(sqlite3_value_bytes(value));
            // The cell takes the buffer's size as its offset, so it must be written before the
            // text is appended.
            cell = {texts.size(), length, Kind::text};
            texts.append(reinterpret_cast<const char*>(text), length);
            return;
        }
        break;
    case Reading::optionalInteger:
        // SQLite converts NULL to 0, so without this test an empty optional would read as a stored
        // zero.
        if (sqlite3_value_type(value) == SQLITE_NULL) {
            break;
        }
        [[fallthrough]];
    case Reading::integer:
        // The cast keeps the bits: -1 comes back as -1 when the cell is cast to a signed integer
        // again.
        cell = {static_cast<std::uint64_t>(sqlite3_value_int64(value)), 0, Kind::integer};
        return;
    case Reading::optionalReal:
        if (sqlite3_value_type(value) == SQLITE_NULL) {
            break;
        }
        [[fallthrough]];
    case Reading::real:
        cell = {std::bit_cast<std::uint64_t>(sqlite3_value_double(value)), 0, Kind::real};
        return;
    case Reading::none:
        break;
    }
    // Null is written out too, since after clear() the cell may still hold a value of an earlier
    // read.
    cell = Cell{};
}

std::size_t RowTable::append(std::int64_t rowNumber, const Statement& statement, int firstColumn) {
    const std::size_t row = rowNumbers_.size();
    rowNumbers_.push_back(rowNumber);
    // Doubling keeps resizes rare: with three properties the array grows to 3, 6 and then 12
    // cells, so the fourth row needs no resize. After clear() the array keeps its size and is
    // filled again from the start.
    if (cells_.size() < (row + 1) * width_) {
        // New cells are null, which the cells of lists stay.
        cells_.resize(std::max(2 * cells_.size(), (row + 1) * width_));
    }
    Cell* const cells = cells_.data() + row * width_;
    auto* const handle = statement.handle();
    int column = firstColumn;
    for (const ColumnRead& read : columns_) {
        // The statement's column advances per stored property, the cell by property index. For a
        // text, a list and an integer with firstColumn 1, columns 1 and 2 go to cells 0 and 2.
        readCell(handle, column++, read.reading, texts_, cells[read.property]);
    }
    return row;
}

void RowTable::TextBuffer::grow(std::size_t length) {
    // A first text of 10 bytes makes room for 256. With 250 of 256 bytes used, 20 more give 512,
    // while 1000 more give 1250, as doubling would not be enough.
    const auto capacity = std::max({std::size_t{256}, 2 * capacity_, size_ + length});
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    // Only the used bytes move. Views handed out earlier point into the old memory and end here.
    std::copy_n(data_.get(), size_, data.get());
    data_ = std::move(data);
    capacity_ = capacity;
}

// Compares neighbours only, so the rows must already be sorted by the property; equal values that
// lie apart stay apart. Values 5, 5, 7 in rows numbered 9, 4, 2 become rows 4, 9, 2: the run of
// fives is reordered and the single 7 stays.
void RowTable::orderEqualRunsByRowNumber(std::size_t property) {
    const std::size_t rows = size();
    if (rows < 2) {
        return;
    }
    // The property's cells of consecutive rows are width_ cells apart.
    const Cell* previous = &cell(0, property);
    std::size_t first = 0; // of the current run
    for (std::size_t row = 1; row < rows; ++row) {
        const Cell* const current = previous + width_;
        if (!sameValue(*previous, *current)) {
            if (row - first > 1) {
                orderByRowNumber(first, row);
            }
            first = row;
        }
        previous = current;
    }
    // The last run has no differing row after it to close it in the loop.
    if (rows - first > 1) {
        orderByRowNumber(first, rows);
    }
}

// Sorts indexes first and then gathers the rows into copies, because writing in place would
// overwrite rows still to be moved. Row numbers and cells are copied back in the same order, or a
// number would name another row's values.
void RowTable::orderByRowNumber(std::size_t first, std::size_t last) {
    std::vector<std::size_t> order(last - first);
    std::iota(order.begin(), order.end(), first);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return rowNumbers_[a] < rowNumbers_[b]; });
    std::vector<std::int64_t> numbers;
    std::vector<Cell> cells;
    numbers.reserve(order.size());
    cells.reserve(order.size() * width_);
    for (const auto row : order) {
        numbers.push_back(rowNumbers_[row]);
        cells.insert(cells.end(), cells_.begin() + row * width_,
                     cells_.begin() + (row + 1) * width_);
    }
    std::copy(numbers.begin(), numbers.end(), rowNumbers_.begin() + first);
    std::copy(cells.begin(), cells.end(), cells_.begin() + first * width_);
}

Value RowTable::value(std::size_t row, std::size_t property) const {
    return valueOf(cell(row, property), schema_->properties()[property], texts_);
}

Value RowTable::read(const Statement& statement, int column, const PropertyInfo& property) {
    const auto reading = readingOf(property);
    if (reading == Reading::none) {
        return Value();
    }
    // A buffer for this one value; valueOf copies the text into a string before the buffer goes.
    TextBuffer texts;
    Cell cell;
    readCell(statement.handle(), column, reading, texts, cell);
    return valueOf(cell, property, texts);
}

RowTable::Reading RowTable::readingOf(const PropertyInfo& property) {
    // A link may point to nothing, whatever its optional flag says.
    const bool mayBeNull = property.optional || property.type == PropertyType::link;
    switch (property.type) {
    case PropertyType::text:
        return Reading::text;
    case PropertyType::integer:
    case PropertyType::link:
    case PropertyType::boolean:
        return mayBeNull ? Reading::optionalInteger : Reading::integer;
    case PropertyType::real:
    case PropertyType::date:
        return mayBeNull ? Reading::optionalReal : Reading::real;
    case PropertyType::list:
        break;
    }
    return Reading::none;
}

Value RowTable::valueOf(const Cell& cell, const PropertyInfo& property, const TextBuffer& texts) {
    // The kind decides, not the bits: a stored 0 also has zero bits but is a value.
    if (cell.kind == Kind::null) {
        return Value();
    }
    switch (property.type) {
    case PropertyType::text:
        return std::string(texts.view(cell.bits, cell.length));
    case PropertyType::integer:
    case PropertyType::link:
        return static_cast<std::int64_t>(cell.bits);
    case PropertyType::boolean:
        return cell.bits != 0;
    case PropertyType::real:
        return std::bit_cast<double>(cell.bits);
    case PropertyType::date:
        return sys::Date{std::bit_cast<double>(cell.bits)};
    case PropertyType::list:
        break;
    }
    return Value();
}

} // namespace sys::objectdb
