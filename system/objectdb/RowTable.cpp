#include "system/objectdb/RowTable.hpp"

#include "system/objectdb/Statement.hpp"

#include <bit>

namespace sys::objectdb {

void RowTable::clear() {
    cells_.clear();
    texts_.clear();
}

std::size_t RowTable::append(const Statement& statement, int firstColumn) {
    const auto& properties = schema_->properties();
    const std::size_t row = cells_.size() / properties.size();
    int column = firstColumn;
    for (const auto& property : properties) {
        cells_.push_back(property.type == PropertyType::list
                             ? Cell{}
                             : readCell(statement, column++, property, texts_));
    }
    return row;
}

Value RowTable::value(std::size_t row, std::size_t property) const {
    return valueOf(cell(row, property), schema_->properties()[property], texts_);
}

bool RowTable::sameValue(std::size_t left, std::size_t right, std::size_t property) const {
    const Cell& a = cell(left, property);
    const Cell& b = cell(right, property);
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
        return std::string_view(texts_).substr(a.bits, a.length) ==
               std::string_view(texts_).substr(b.bits, b.length);
    }
    return false;
}

Value RowTable::read(const Statement& statement, int column, const PropertyInfo& property) {
    std::string texts;
    return valueOf(readCell(statement, column, property, texts), property, texts);
}

RowTable::Cell RowTable::readCell(const Statement& statement, int column,
                                  const PropertyInfo& property, std::string& texts) {
    Cell cell;
    // Columns of values that are not optional are NOT NULL: only the others are asked.
    if ((property.optional || property.type == PropertyType::link) &&
        statement.columnIsNull(column)) {
        return cell;
    }
    switch (property.type) {
    case PropertyType::text: {
        const auto text = statement.columnTextView(column);
        cell.kind = Kind::text;
        cell.bits = texts.size();
        cell.length = static_cast<std::uint32_t>(text.size()); // SQLite's texts stay below 2 GB
        texts.append(text);
        break;
    }
    case PropertyType::integer:
    case PropertyType::link:
    case PropertyType::boolean:
        cell.kind = Kind::integer;
        cell.bits = static_cast<std::uint64_t>(statement.columnInt(column));
        break;
    case PropertyType::real:
    case PropertyType::date:
        cell.kind = Kind::real;
        cell.bits = std::bit_cast<std::uint64_t>(statement.columnDouble(column));
        break;
    case PropertyType::list:
        break;
    }
    return cell;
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
