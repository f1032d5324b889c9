// The stored columns of rows read in one go, in the layout of their class's properties: numbers
// in place and texts in one shared buffer, so that reading a whole table allocates per read,
// not per value, and a value is made only when it is asked for.
#pragma once

#include "system/objectdb/Object.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace sys::objectdb {

class Statement;

class RowTable {
public:
    explicit RowTable(const ObjectSchema& schema);

    // Empties the table, keeping its memory for the next read.
    void clear();
    // Appends the statement's current row, the row numbered `rowNumber` in the class's table,
    // whose stored columns start at `firstColumn` in the order of the properties (lists have
    // none); answers the row's index in the table.
    std::size_t append(std::int64_t rowNumber, const Statement& statement, int firstColumn);
    // Puts each run of rows with the same value of the property in the order of their row
    // numbers.
    void orderEqualRunsByRowNumber(std::size_t property);

    std::size_t size() const { return rowNumbers_.size(); }
    std::int64_t rowNumber(std::size_t row) const { return rowNumbers_[row]; }

    // A property's value in a row: links as the linked row number, lists empty.
    Value value(std::size_t row, std::size_t property) const;
    // A property's value in a row in place, nothing when it is null: a text (valid as long as
    // the table is not changed), an integer (integers, booleans and links as the linked row)
    // or a real (reals and dates).
    std::optional<std::string_view> text(std::size_t row, std::size_t property) const {
        const Cell& c = cell(row, property);
        return c.kind == Kind::text ? std::optional<std::string_view>(texts_.view(c.bits, c.length))
                                    : std::nullopt;
    }
    std::optional<std::int64_t> integer(std::size_t row, std::size_t property) const {
        const Cell& c = cell(row, property);
        return c.kind == Kind::integer
                   ? std::optional<std::int64_t>(static_cast<std::int64_t>(c.bits))
                   : std::nullopt;
    }
    std::optional<double> real(std::size_t row, std::size_t property) const {
        const Cell& c = cell(row, property);
        return c.kind == Kind::real ? std::optional<double>(std::bit_cast<double>(c.bits))
                                    : std::nullopt;
    }
    // One column of the statement's current row, read as the property's type.
    static Value read(const Statement& statement, int column, const PropertyInfo& property);

private:
    // The rows' texts one after another: appending checks the room once and copies, and the
    // room grows by doubling, kept by clear() for the next read.
    class TextBuffer {
    public:
        std::size_t size() const { return size_; }
        void clear() { size_ = 0; }
        std::string_view view(std::size_t offset, std::size_t length) const {
            return {data_.get() + offset, length};
        }
        void append(const char* text, std::size_t length) {
            if (length > capacity_ - size_) [[unlikely]] {
                grow(length);
            }
            std::copy_n(text, length, data_.get() + size_);
            size_ += length;
        }

    private:
        void grow(std::size_t length);

        std::unique_ptr<char[]> data_;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };

    enum class Kind : std::uint8_t { null, integer, real, text };
    // 16 bytes: an integer, the bits of a real or a text's offset in the buffer, and a text's
    // length.
    struct Cell {
        std::uint64_t bits = 0;
        std::uint32_t length = 0;
        Kind kind = Kind::null;
    };

    // How a property's column is read: lists have none; only optional values and links may be
    // NULL (the other columns are NOT NULL).
    enum class Reading : std::uint8_t { none, text, integer, optionalInteger, real, optionalReal };
    static Reading readingOf(const PropertyInfo& property);
    // One stored column of the rows: how it is read and the cell of the row it goes to.
    struct ColumnRead {
        Reading reading;
        std::uint32_t property;
    };
    // Writes a column of the statement's current row into a cell, the whole cell.
    static void readCell(sqlite3_stmt* statement, int column, Reading reading, TextBuffer& texts,
                         Cell& cell);
    static Value valueOf(const Cell& cell, const PropertyInfo& property, const TextBuffer& texts);
    // Puts rows [first, last) in the order of their row numbers.
    void orderByRowNumber(std::size_t first, std::size_t last);
    const Cell& cell(std::size_t row, std::size_t property) const {
        return cells_[row * width_ + property];
    }
    // Whether two cells of one property hold the same value (inline: asked for every row of a
    // sorted read).
    [[gnu::always_inline]] bool sameValue(const Cell& a, const Cell& b) const {
        if (a.kind != b.kind) {
            return false;
        }
        switch (a.kind) {
        case Kind::null:
            return true;
        case Kind::integer:
            return a.bits == b.bits;
        case Kind::real:
            return std::bit_cast<double>(a.bits) == std::bit_cast<double>(b.bits);
        case Kind::text:
            return texts_.view(a.bits, a.length) == texts_.view(b.bits, b.length);
        }
        return false;
    }

    const ObjectSchema* schema_;
    std::size_t width_;               // cells per row: one per property
    std::vector<ColumnRead> columns_; // by stored column
    std::vector<std::int64_t> rowNumbers_;
    std::vector<Cell> cells_; // by row, then property; past size() rows, room for more
    TextBuffer texts_;
};

} // namespace sys::objectdb
