#include "Velmora/Articles/ArticlesViewed.hpp"

#include "Velmora/Database/RealmProvider.hpp"

namespace velmora {

const sys::objectdb::ObjectSchema& ArticlesViewed::schema() {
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
    record.set(id, key);
    database.add(record);
}

std::vector<std::string> ArticlesViewed::viewedIds(const sys::objectdb::Database& database) {
    std::vector<std::string> ids;
    for (const auto record : database.objects<ArticlesViewed>()) {
        ids.push_back(record.get(id));
    }
    return ids;
}

std::vector<std::string> ArticlesViewed::viewedIds() {
    return viewedIds(RealmProvider::realm());
}

} // namespace velmora
