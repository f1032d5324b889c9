// The statements of one object class that objects use at every read and write, built once
// per class and database.
#pragma once

#include "system/objectdb/ObjectSchema.hpp"

#include <string>
#include <vector>

namespace sys::objectdb {

struct ClassSql {
    explicit ClassSql(const ObjectSchema& schema);

    std::string selectRow; // stored columns of one row
    // Every row: its row number, then the stored columns; in the order of the rows, or by a
    // stored column's value ascending or descending (by property index, empty for lists).
    std::string selectAll;
    std::vector<std::string> selectAllAscending;
    std::vector<std::string> selectAllDescending;
    // The highest row number the class used: its highest row or the mark kept in the metadata
    // under key ?1; "counted" also asks SQLite's AUTOINCREMENT counter of table ?2.
    std::string highestRow;
    std::string highestRowCounted;
    std::string findByKey; // the row with a primary key
    // A new row: its row number, then the stored columns.
    std::string insert;
    // A new row, or every column of the row with the same key (which keeps its row number).
    std::string upsert;
    std::string removeRow;
    std::string removeAll;
    // By property index; empty where they do not apply.
    std::vector<std::string> updateColumn; // stored columns
    std::vector<std::string> listSelect;   // lists: targets of one owner, in order
    std::vector<std::string> listClear;    // lists: every entry of one owner
    std::vector<std::string> listClearAll; // lists: every entry
    std::vector<std::string> listInsert;   // lists: one entry
    // By property index, for links and lists to another class: forget one target, or all.
    std::vector<std::string> unlinkTarget;
    std::vector<std::string> unlinkAll;
};

} // namespace sys::objectdb
