// The product's own server ("/app"): the statistics of the answer-service queries, the quiz
// categories and questions, and the education articles, from a fixture file:
//   {"categories": [{"id", "title", "premium", "example", "exampleType"}],
//    "questions": {"<category id>": [{"id", "question", "answersType", "help", "answers"}]},
//    "articles": [{"id", "title", "text", "content", "new"}]}
// The category "icon", the article "image" and the "questionImage" of a question whose fixture
// gives it as true are pictures the service makes ("/app/images/categories/<id>.png",
// "/app/images/articles/<id>.png", "/app/images/questions/<id>.png").
//   POST /app/api/stat                 {"beforeWolfram", "appType"}: recorded
//   GET  /app/api/categories           "limit", "offset" → {"items"}
//   GET  /app/api/questions            "categoryId", "limit" → [question]
//   GET  /app/api/articles             "offset", "limit" → {"items", "total"}
//   GET  /app/api/articles/new         "id" → {"articlesNewCount": articles with a larger id}
//   POST /app/api/articles/unread      "limit", {"ids": [id]} → {"unread": the other articles}
//   GET  /app/control/statistics       what /app/api/stat recorded, for tests
//   GET  /app/source                   the articles' source site: a small HTML page (its address
//                                      is the app's "articleSource" base URL)
// Errors: {"error": "<message>"} with 400 (a bad number, a missing parameter or body) or 404.
#pragma once

#include "tools/services/ServiceMount.hpp"
#include "tools/services/TitleCardPicture.hpp"

#include <mutex>
#include <variant>

namespace tools {

class AppServerService {
public:
    /// Throws `std::runtime_error` for a fixture that is not shaped as above.
    explicit AppServerService(nlohmann::json fixture);

    /// The path of the articles' source site.
    static constexpr std::string_view articleSourcePath = "/app/source";

    ServiceMount mount(httplib::Server& server);

    ServiceReply recordStatistic(const std::string& body);
    ServiceReply categories(const httplib::Params& parameters, const std::string& origin) const;
    ServiceReply questions(const httplib::Params& parameters, const std::string& origin) const;
    ServiceReply articles(const httplib::Params& parameters, const std::string& origin) const;
    ServiceReply newArticlesCount(const httplib::Params& parameters) const;
    ServiceReply unreadArticles(const httplib::Params& parameters, const std::string& body,
                                const std::string& origin) const;
    nlohmann::json statistics() const;

    static nlohmann::json errorBody(const std::string& message);

private:
    /// The record with the address of its picture ("icon" of a category, "image" of an
    /// article).
    static nlohmann::json withPicture(nlohmann::json record, const std::string& list,
                                      const std::string& origin);
    /// The question with a fixture "questionImage" of true given the address of its picture.
    static nlohmann::json withQuestionPicture(nlohmann::json question, const std::string& origin);
    /// The record whose picture "/app/images/<kind>/<id>.png" names, or none.
    const nlohmann::json* pictureRecord(const std::string& kind, const std::string& id) const;
    /// The page of `list` the "offset" and "limit" parameters ask for, or the error reply.
    std::variant<nlohmann::json, ServiceReply> page(const std::string& list,
                                                    const httplib::Params& parameters,
                                                    std::size_t defaultLimit,
                                                    const std::string& origin) const;

    nlohmann::json fixture_;
    DrawnPictures pictures_;
    mutable std::mutex mutex_;
    nlohmann::json statistics_ = nlohmann::json::array();
};

} // namespace tools
