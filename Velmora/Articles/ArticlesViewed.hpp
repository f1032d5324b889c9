// The record of one article the user opened on this device.
#pragma once

#include "system/objectdb/Database.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class ArticlesViewed : public sys::objectdb::Object {
public:
    static constexpr std::string_view className = "ArticlesViewed";
    static constexpr sys::objectdb::Property<std::string> id{"id"};
    static constexpr sys::objectdb::Property<sys::Date> date{"date"};
    static const sys::objectdb::ObjectSchema& schema();

    /// A new record dated now, with an empty id.
    ArticlesViewed();
    explicit ArticlesViewed(sys::objectdb::Object object)
        : Object(std::move(object)) {}

    /// Records the article (its decimal id) as viewed, keeping the first viewing's date when
    /// it was recorded before. Runs inside the caller's write transaction of `database`.
    static void markViewed(std::int64_t articleId, sys::objectdb::Database& database);

    /// The ids of all records of the app's database, in storage order; none when the database
    /// cannot be opened.
    static std::vector<std::string> viewedIds();
    static std::vector<std::string> viewedIds(const sys::objectdb::Database& database);
};

} // namespace velmora
