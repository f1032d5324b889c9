#include "system/objectdb/RowTable.hpp"

#include "system/objectdb/Statement.hpp"

#include <algorithm>
#include <bit>
#include <numeric>
#include <sqlite3.h>

namespace sys::objectdb {

RowTable::RowTable(const ObjectSchema& schema)
    : schema_(&schema)
    , width_(schema.properties().size()) {
    for (const auto& property : schema.properties()) {
        readings_.push_back(readingOf(property));
    }
}

void RowTable::clear() {
    rowNumbers_.clear();
    texts_.clear(); // the cells are written over by the next rows
}

void RowTable::readCell(const Statement& statement, int column, Reading reading, std::string& texts,
                        Cell& cell) {
    auto* const handle = statement.handle();
    switch (reading) {
    case Reading::none:
        break;
    case Reading::text:
        // A NULL text comes without a pointer; the size is asked after the text, as SQLite
        // makes the text first.
        if (const auto* text = sqlite3_column_text(handle, column)) {
            cell.kind = Kind::text;
            cell.bits = texts.size();
            // SQLite's texts stay below 2 GB.
            cell.length = static_cast<std::uint32_t>(sqlite3_column_bytes(handle, column));
            texts.append(reinterpret_cast<const char*>(text), cell.length);
        }
        break;
    case Reading::optionalInteger:
        if (sqlite3_column_type(handle, column) == SQLITE_NULL) {
            break;
        }
        [[fallthrough]];
    case Reading::integer:
        cell.kind = Kind::integer;
        cell.bits = static_cast<std::uint64_t>(sqlite3_column_int64(handle, column));
        break;
    case Reading::optionalReal:
        if (sqlite3_column_type(handle, column) == SQLITE_NULL) {
            break;
        }
        [[fallthrough]];
    case Reading::real:
        cell.kind = Kind::real;
        cell.bits = std::bit_cast<std::uint64_t>(sqlite3_column_double(handle, column));
        break;
    }
}

std::size_t RowTable::append(std::int64_t rowNumber, const Statement& statement, int firstColumn) {
    const std::size_t row = rowNumbers_.size();
    rowNumbers_.push_back(rowNumber);
    if (cells_.size() < (row + 1) * width_) {
        cells_.resize(std::max(2 * cells_.size(), (row + 1) * width_));
    }
    Cell* cell = cells_.data() + row * width_;
    int column = firstColumn;
    for (const Reading reading : readings_) {
        *cell = Cell{};
        if (reading != Reading::none) {
            readCell(statement, column++, reading, texts_, *cell);
        }
        ++cell;
    }
    return row;
}

void RowTable::orderEqualRunsByRowNumber(std::size_t property) {
    std::vector<std::size_t> order;
    std::vector<std::int64_t> numbers;
    std::vector<Cell> cells;
    for (std::size_t first = 0; first < size();) {
        std::size_t last = first + 1;
        while (last < size() && sameValue(first, last, property)) {
            ++last;
        }
        if (last - first > 1) {
            order.resize(last - first);
            std::iota(order.begin(), order.end(), first);
            std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return rowNumbers_[a] < rowNumbers_[b];
            });
            numbers.clear();
            cells.clear();
            for (const auto row : order) {
                numbers.push_back(rowNumbers_[row]);
                cells.insert(cells.end(), cells_.begin() + row * width_,
                             cells_.begin() + (row + 1) * width_);
            }
            std::copy(numbers.begin(), numbers.end(), rowNumbers_.begin() + first);
            std::copy(cells.begin(), cells.end(), cells_.begin() + first * width_);
        }
        first = last;
    }
}

Value RowTable::value(std::size_t row, std::size_t property) const {
    return valueOf(cell(row, property), schema_->properties()[property], texts_);
}

Value RowTable::read(const Statement& statement, int column, const PropertyInfo& property) {
    std::string texts;
    Cell cell;
    readCell(statement, column, readingOf(property), texts, cell);
    return valueOf(cell, property, texts);
}

RowTable::Reading RowTable::readingOf(const PropertyInfo& property) {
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

Value RowTable::valueOf(const Cell& cell, const PropertyInfo& property, const std::string& texts) {
    if (cell.kind == Kind::null) {
        return Value();
    }
    switch (property.type) {
    case PropertyType::text:
        return std::string(texts, cell.bits, cell.length);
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
