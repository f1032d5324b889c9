// The stored columns of rows read in one go, in the layout of their class's properties: numbers
// in place and texts in one shared buffer, so that reading a whole table allocates per read,
// not per value, and a value is made only when it is asked for.
#pragma once

#include "system/objectdb/Object.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sys::objectdb {

class Statement;

class RowTable {
public:
    explicit RowTable(const ObjectSchema& schema)
        : schema_(&schema) {}

    // Empties the table, keeping its memory for the next read.
    void clear();
    // Appends the statement's current row, whose stored columns start at `firstColumn` in the
    // order of the properties (lists have none); answers the row's index in the table.
    std::size_t append(const Statement& statement, int firstColumn);

    // A property's value in a row: links as the linked row number, lists empty.
    Value value(std::size_t row, std::size_t property) const;
    // Whether two rows hold the same value of a property.
    bool sameValue(std::size_t left, std::size_t right, std::size_t property) const;

    // One column of the statement's current row, read as the property's type.
    static Value read(const Statement& statement, int column, const PropertyInfo& property);

private:
    enum class Kind : std::uint8_t { null, integer, real, text };
    // 16 bytes: an integer, the bits of a real or a text's offset in the buffer, and a text's
    // length.
    struct Cell {
        std::uint64_t bits = 0;
        std::uint32_t length = 0;
        Kind kind = Kind::null;
    };

    static Cell readCell(const Statement& statement, int column, const PropertyInfo& property,
                         std::string& texts);
    static Value valueOf(const Cell& cell, const PropertyInfo& property, const std::string& texts);
    const Cell& cell(std::size_t row, std::size_t property) const {
        return cells_[row * schema_->properties().size() + property];
    }

    const ObjectSchema* schema_;
    std::vector<Cell> cells_;
    std::string texts_;
};

} // namespace sys::objectdb
