/*
 * Stores one database record for each viewed article under the article's id as decimal text, and
 * reads those ids back as strings. The coordinator writes through markViewed, and the data
 * provider reads through viewedIds() to build its unread request.
 */
#include "Velmora/Articles/ArticlesViewed.hpp"

#include "Velmora/Database/RealmProvider.hpp"
#include "system/objectdb/DatabaseError.hpp"

namespace velmora {

const sys::objectdb::ObjectSchema& ArticlesViewed::schema() {
    // Built on the first call, so the registration below can use it during static initialisation.
    static const sys::objectdb::ObjectSchema value{className, id, id, date};
    return value;
}

namespace {

// A class of the app's database.
[[maybe_unused]] const bool registered =
    RealmProvider::registerObjectClasses({&ArticlesViewed::schema()});

} // namespace

ArticlesViewed::ArticlesViewed()
    : Object(schema()) {
    set(date, sys::Date::now());
}

void ArticlesViewed::markViewed(std::int64_t articleId, sys::objectdb::Database& database) {
    const auto key = std::to_string(articleId);
    if (database.object<ArticlesViewed>(key)) {
        return;
    }
    ArticlesViewed record;
    // The constructor has already set the date, so the id is what remains to be filled in before
    // the record is added.
    record.set(id, key);
    database.add(record);
}

std::vector<std::string> ArticlesViewed::viewedIds(const sys::objectdb::Database& database) {
    const auto records = database.objects<ArticlesViewed>();
    std::vector<std::string> ids;
    ids.reserve(records.size());
    for (const auto record : records) {
        ids.push_back(record.get(id));
    }
    return ids;
}

std::vector<std::string> ArticlesViewed::viewedIds() {
    try {
        return viewedIds(RealmProvider::realmOrError());
    } catch (const sys::objectdb::DatabaseError&) {
        return {}; // a database that cannot be opened holds no record we can read
    }
}

} // namespace velmora
