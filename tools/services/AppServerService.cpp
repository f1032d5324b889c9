/*
 * Serves an app's categories, questions, articles and their pictures from one JSON fixture, and
 * collects the statistics posted to it. The constructor checks the fixture's shape once and throws
 * if it is wrong; the handlers rely on that and read keys and ids without testing them again. The
 * fixture isn't changed afterwards, so it is read without a lock, and the mutex guards just the
 * statistics. Records are copied before a picture address is written into them, and those
 * addresses lead back to the image route in mount, which looks the record up again by kind and id.
 */
#include "tools/services/AppServerService.hpp"

#include "tools/services/TitleCardPicture.hpp"

#include <charconv>
#include <stdexcept>

namespace tools {
namespace {

/// The parameter as a whole number of at least 0, `fallback` when absent; nothing when it is
/// not such a number.
std::optional<std::size_t> number(const httplib::Params& parameters, const char* name,
                                  std::optional<std::size_t> fallback) {
    const auto found = parameters.find(name);
    if (found == parameters.end()) {
        return fallback;
    }
    const auto& text = found->second;
    std::size_t value = 0;
    // The whole text must be digits: "12" gives 12, while "12a" stops early, and "-1", " 1" and an
    // empty value fail at once. A number too large for the type is an error as well, not a wrapped
    // value.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Names the parameter at fault in a 400 reply; the same wording serves a missing number that has
// no fallback.
ServiceReply badNumber(const char* name) {
    return {400, AppServerService::errorBody(std::string("\"") + name +
                                             "\" must be a whole number of at least 0")};
}

void requireList(const nlohmann::json& fixture, const char* name) {
    // Presence is tested first, because reading a missing key from a const JSON object is
    // undefined in this library.
    if (!fixture.contains(name) || !fixture[name].is_array()) {
        throw std::runtime_error(std::string("The app server fixture needs a \"") + name +
                                 "\" list");
    }
}

} // namespace

AppServerService::AppServerService(nlohmann::json fixture)
    : fixture_(std::move(fixture)) {
    if (!fixture_.is_object()) {
        throw std::runtime_error("The app server fixture is not a JSON object");
    }
    requireList(fixture_, "categories");
    requireList(fixture_, "articles");
    if (!fixture_.contains("questions") || !fixture_["questions"].is_object()) {
        throw std::runtime_error("The app server fixture needs a \"questions\" object");
    }
    // Questions are grouped in an object from category id to list, unlike the two flat lists
    // above, so each group is checked on its own.
    for (const auto& [category, list] : fixture_["questions"].items()) {
        if (!list.is_array()) {
            throw std::runtime_error("The app server fixture's questions of " + category +
                                     " are not a list");
        }
        // The object test comes first because value() throws on anything else. A missing field
        // reads as null, so a question without a picture passes even when it has no id.
        for (const auto& question : list) {
            // a question with a picture is drawn under its id
            if (!question.is_object() ||
                (question.value("questionImage", nlohmann::json()) == true &&
                 !question.value("id", nlohmann::json()).is_number_integer())) {
                throw std::runtime_error("An app server fixture question is not an object with "
                                         "a whole-number id for its picture");
            }
        }
    }
    // Every category and article gets a picture address built from its id, so here the id is
    // required of all records.
    for (const auto* list : {&fixture_["categories"], &fixture_["articles"]}) {
        for (const auto& entry : *list) {
            if (!entry.is_object() || !entry.value("id", nlohmann::json()).is_number_integer()) {
                throw std::runtime_error("An app server fixture record lacks its whole-number id");
            }
        }
    }
}

nlohmann::json AppServerService::errorBody(const std::string& message) {
    return {{"error", message}};
}

ServiceReply AppServerService::recordStatistic(const std::string& body) {
    // Parsing without exceptions turns broken JSON into a discarded value, which is not an object
    // and so gets the 400 too. Further fields are accepted and stored with the rest.
    const auto statistic = nlohmann::json::parse(body, nullptr, false);
    if (!statistic.is_object() || !statistic.value("beforeWolfram", nlohmann::json()).is_string() ||
        !statistic.value("appType", nlohmann::json()).is_string()) {
        return {400, errorBody("The body must be {\"beforeWolfram\", \"appType\"}")};
    }
    // The server may run handlers on several threads, so the append is locked. Parsing and
    // checking are done before, outside the lock.
    const std::scoped_lock lock(mutex_);
    statistics_.push_back(statistic);
    return {200, {{"status", "ok"}}};
}

nlohmann::json AppServerService::statistics() const {
    // Returns a copy made under the lock, so the caller can write it out while new statistics
    // arrive.
    const std::scoped_lock lock(mutex_);
    return statistics_;
}

ServiceReply AppServerService::categories(const httplib::Params& parameters,
                                          const std::string& origin) const {
    // page hands back either the items or a finished 400 reply, and the refusal is passed on as it
    // is. Without a "limit" up to 100 categories are given, against 10 for the other lists.
    auto items = page("categories", parameters, 100, origin);
    if (auto* refused = std::get_if<ServiceReply>(&items)) {
        return std::move(*refused);
    }
    return {200, {{"items", std::get<nlohmann::json>(items)}}};
}

ServiceReply AppServerService::questions(const httplib::Params& parameters,
                                         const std::string& origin) const {
    // The limit is checked before the category, so a request wrong in both is told about the
    // limit.
    const auto limit = number(parameters, "limit", 10);
    if (!limit) {
        return badNumber("limit");
    }
    const auto category = parameters.find("categoryId");
    if (category == parameters.end()) {
        return {400, errorBody("\"categoryId\" is missing")};
    }
    // Starts as an array and not as null, so an unknown category or a limit of 0 answers with an
    // empty list and status 200. The reply is the bare list, without the "items" wrapper of the
    // other lists.
    nlohmann::json chosen = nlohmann::json::array();
    const auto& byCategory = fixture_["questions"];
    if (const auto found = byCategory.find(category->second);
        found != byCategory.end() && found->is_array()) {
        for (const auto& question : *found) {
            if (chosen.size() >= *limit) {
                break;
            }
            chosen.push_back(withQuestionPicture(question, origin));
        }
    }
    return {200, chosen};
}

// Takes the record by value, so the address goes into a copy and the fixture keeps its own fields.
// Article 7 gets an "image" ending in /app/images/articles/7.png; a category gets its address
// under "icon". The path must keep matching the image route in mount.
nlohmann::json AppServerService::withPicture(nlohmann::json record, const std::string& list,
                                             const std::string& origin) {
    record[list == "categories" ? "icon" : "image"] =
        origin + "/app/images/" + list + "/" + std::to_string(record["id"].get<long long>()) +
        ".png";
    return record;
}

nlohmann::json AppServerService::withQuestionPicture(nlohmann::json question,
                                                     const std::string& origin) {
    // In the fixture the field is a flag; a value of true is replaced by the picture's address,
    // and any other value or a missing field is left alone.
    if (question.value("questionImage", nlohmann::json()) == true) {
        question["questionImage"] = origin + "/app/images/questions/" +
                                    std::to_string(question["id"].get<long long>()) + ".png";
    }
    return question;
}

// Finds the record behind a picture address. The result points into the fixture, so it stays valid
// as long as this service does, and null means there is no such picture.
const nlohmann::json* AppServerService::pictureRecord(const std::string& kind,
                                                      const std::string& id) const {
    // Ids are compared as text, so the id 7 is found under "7" but not under "07".
    const auto matches = [&id](const nlohmann::json& record) {
        return record.is_object() && record.value("id", nlohmann::json()).is_number_integer() &&
               std::to_string(record["id"].get<long long>()) == id;
    };
    // `kind` must name a list the constructor has checked, as the key is read without a test; the
    // route's pattern lets through just the three known kinds.
    if (kind != "questions") {
        for (const auto& record : fixture_[kind]) {
            if (matches(record)) {
                return &record;
            }
        }
        return nullptr;
    }
    // Questions are searched across all categories, and the first match wins if an id occurs
    // twice. One whose flag isn't true is passed over, so its picture is not found even though the
    // question exists.
    for (const auto& [category, list] : fixture_["questions"].items()) {
        for (const auto& record : list) {
            if (matches(record) && record.value("questionImage", nlohmann::json()) == true) {
                return &record;
            }
        }
    }
    return nullptr;
}

std::variant<nlohmann::json, ServiceReply> AppServerService::page(const std::string& list,
                                                                  const httplib::Params& parameters,
                                                                  std::size_t defaultLimit,
                                                                  const std::string& origin) const {
    const auto limit = number(parameters, "limit", defaultLimit);
    const auto offset = number(parameters, "offset", 0);
    // Both numbers are parsed before either is reported; if both are wrong, the reply names
    // "limit".
    if (!limit || !offset) {
        return badNumber(!limit ? "limit" : "offset");
    }
    nlohmann::json items = nlohmann::json::array();
    const auto& all = fixture_[list];
    // With 8 records, offset 5 and limit 10 give the records at 5, 6 and 7. An offset past the end
    // or a limit of 0 gives an empty list, not an error.
    for (auto i = *offset; i < all.size() && items.size() < *limit; ++i) {
        items.push_back(withPicture(all[i], list, origin));
    }
    return items;
}

ServiceReply AppServerService::articles(const httplib::Params& parameters,
                                        const std::string& origin) const {
    auto items = page("articles", parameters, 10, origin);
    if (auto* refused = std::get_if<ServiceReply>(&items)) {
        return std::move(*refused);
    }
    // "total" counts all articles and not just this page, so a client can tell whether more pages
    // follow.
    return {200,
            {{"items", std::get<nlohmann::json>(items)}, {"total", fixture_["articles"].size()}}};
}

ServiceReply AppServerService::newArticlesCount(const httplib::Params& parameters) const {
    // There is no fallback here, so a request without "id" is refused like one with a malformed
    // number.
    const auto last = number(parameters, "id", std::nullopt);
    if (!last) {
        return badNumber("id");
    }
    int count = 0;
    for (const auto& article : fixture_["articles"]) {
        // Newer means a larger id, wherever the article stands in the list: with articles 3, 5 and
        // 9, the id 5 gives a count of 1.
        count += article["id"].get<long long>() > static_cast<long long>(*last) ? 1 : 0;
    }
    return {200, {{"articlesNewCount", count}}};
}

ServiceReply AppServerService::unreadArticles(const httplib::Params& parameters,
                                              const std::string& body,
                                              const std::string& origin) const {
    const auto limit = number(parameters, "limit", 10);
    if (!limit) {
        return badNumber("limit");
    }
    // A body that isn't JSON is discarded by the parser, fails the object test and gets the same
    // 400 as one without an "ids" list.
    const auto read = nlohmann::json::parse(body, nullptr, false);
    if (!read.is_object() || !read.value("ids", nlohmann::json()).is_array()) {
        return {400, errorBody("The body must be {\"ids\": [whole numbers]}")};
    }
    std::vector<long long> ids;
    // One entry that isn't a whole number refuses the whole body; nothing is skipped quietly.
    for (const auto& id : read["ids"]) {
        if (!id.is_number_integer()) {
            return {400, errorBody("The body must be {\"ids\": [whole numbers]}")};
        }
        ids.push_back(id.get<long long>());
    }
    nlohmann::json unread = nlohmann::json::array();
    for (const auto& article : fixture_["articles"]) {
        // The limit counts unread articles, not those looked at: with articles 1 to 4, 2 already
        // read and a limit of 2, the reply holds 1 and 3. Fixture order is kept, and an empty
        // "ids" list makes all articles unread.
        if (unread.size() < *limit &&
            std::find(ids.begin(), ids.end(), article["id"].get<long long>()) == ids.end()) {
            unread.push_back(withPicture(article, "articles", origin));
        }
    }
    return {200, {{"unread", unread}}};
}

// The handlers capture this object, so it must live as long as the server may call them. `origin`
// is copied into them because they outlast this function.
ServiceMount AppServerService::mount(httplib::Server& server) {
    const auto origin = [](const httplib::Request& request) {
        return "https://" + request.get_header_value("Host");
    };
    server.Post("/app/api/stat",
                [this](const httplib::Request& request, httplib::Response& response) {
                    replyJSON(response, recordStatistic(request.body));
                });
    server.Get("/app/control/statistics",
               [this](const httplib::Request&, httplib::Response& response) {
                   replyJSON(response, 200, statistics());
               });
    server.Get("/app/api/categories",
               [this, origin](const httplib::Request& request, httplib::Response& response) {
                   replyJSON(response, categories(request.params, origin(request)));
               });
    server.Get("/app/api/questions",
               [this, origin](const httplib::Request& request, httplib::Response& response) {
                   replyJSON(response, questions(request.params, origin(request)));
               });
    server.Get("/app/api/articles",
               [this, origin](const httplib::Request& request, httplib::Response& response) {
                   replyJSON(response, articles(request.params, origin(request)));
               });
    server.Get("/app/api/articles/new",
               [this](const httplib::Request& request, httplib::Response& response) {
                   replyJSON(response, newArticlesCount(request.params));
               });
    server.Post("/app/api/articles/unread", [this, origin](const httplib::Request& request,
                                                           httplib::Response& response) {
        replyJSON(response, unreadArticles(request.params, request.body, origin(request)));
    });
    // The pattern allows three kinds and digits alone, which is what pictureRecord needs; other
    // paths don't reach this handler.
    server.Get("/app/images/(categories|articles|questions)/([0-9]+)\\.png",
               [this](const httplib::Request& request, httplib::Response& response) {
                   const auto* record = pictureRecord(request.matches[1], request.matches[2]);
                   if (!record) {
                       replyJSON(response, 404, errorBody("No such picture"));
                       return;
                   }
                   // A record whose title is missing or not text is drawn with a stand-by such as
                   // "Figure 12", made from the id in the path.
                   const auto title = record->value("title", nlohmann::json()).is_string()
                                          ? (*record)["title"].get<std::string>()
                                          : "Figure " + std::string(request.matches[2]);
                   const std::string kind = request.matches[1];
                   // The seed is the record's id, so it stays the same for a record from one
                   // request to the next.
                   const auto seed = (*record)["id"].get<std::size_t>();
                   // a category's picture is its icon; the others are cards with their title
                   const auto& png =
                       pictures_.picture(kind + "/" + std::string(request.matches[2]), [&] {
                           // The key joins kind and id, since a category and an article may share
                           // a number. Drawing is passed as a closure, which leaves it to
                           // picture() whether to run it.
                           return kind == "categories" ? iconPicture(title, 120, seed)
                                                       : titleCardPicture(title, 320, 240, seed);
                       });
                   response.set_content(std::string(png.begin(), png.end()), "image/png");
               });
    // A fixed page that needs nothing from the service, so this handler captures nothing.
    server.Get(std::string(articleSourcePath),
               [](const httplib::Request&, httplib::Response& response) {
                   response.set_content("<!doctype html><html><head><meta charset=\"utf-8\">"
                                        "<title>Article sources</title></head><body>"
                                        "<h1>Article sources</h1><p>The articles and their "
                                        "pictures are written and drawn for Velmora.</p>"
                                        "</body></html>",
                                        "text/html; charset=utf-8");
               });
    // Failures the listener reports itself get the same {"error"} body as the service's own
    // refusals, so clients parse one shape.
    return {"appServer", "/app", "/app",
            [](int status, const std::string& message, httplib::Response& response) {
                replyJSON(response, status, errorBody(message));
            }};
}

} // namespace tools
