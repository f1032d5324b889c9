/*
 * Answers word searches and title-prefix searches over a fixed set of articles as JSON, and serves
 * a single article as an HTML page. The constructor checks the seed and fills two lists in step:
 * one holds the articles to show, the other the title and text that the word search ranks. An
 * index found by the search therefore picks the article, and the same index gives its page id.
 * After construction the lists are only read, by the routes that mount registers.
 */
#include "tools/services/EncyclopediaService.hpp"

#include <algorithm>
#include <stdexcept>

namespace tools {
namespace {

// Added to an article's position to make its page id, so the third article is 1002 in both kinds
// of search.
constexpr int firstPageId = 1000;

std::string lowerCase(std::string text) {
    for (auto& character : text) {
        // The cast matters: std::tolower is undefined for negative values other than EOF, which
        // bytes of non-ASCII text are where char is signed.
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return text;
}

// Reads the original and appends to a copy, so the ampersands it writes are not escaped a second
// time.
std::string escapedHTML(const std::string& text) {
    std::string escaped;
    for (const char character : text) {
        switch (character) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

} // namespace

EncyclopediaService::EncyclopediaService(const nlohmann::json& seed) {
    if (!seed.is_object() || !seed.contains("articles") || !seed["articles"].is_array()) {
        throw std::runtime_error("The encyclopedia needs an \"articles\" list");
    }
    for (const auto& article : seed["articles"]) {
        // A missing title or text falls back to null and fails is_string, while a missing
        // description falls back to empty text and passes. is_object is asked first because
        // value() throws an error of its own on anything else.
        if (!article.is_object() || !article.value("title", nlohmann::json()).is_string() ||
            !article.value("text", nlohmann::json()).is_string() ||
            !article.value("description", nlohmann::json("")).is_string()) {
            throw std::runtime_error("An encyclopedia article lacks its title or text, or has a "
                                     "description that is not text");
        }
        articles_.push_back({article["title"], article.value("description", ""), article["text"]});
        // Both lists must grow together: query uses positions in entries_ to index articles_.
        entries_.push_back({article["title"], article["text"]});
    }
}

nlohmann::json EncyclopediaService::errorBody(const std::string& code, const std::string& info) {
    return {{"error", {{"code", code}, {"info", info}}}, {"servedby", "velmora-services"}};
}

ServiceReply EncyclopediaService::query(const httplib::Params& parameters) const {
    if (parameterValue(parameters, "action") != "query") {
        return {200, errorBody("badvalue", "Unrecognized value for parameter \"action\".")};
    }
    nlohmann::json result = nlohmann::json::object();
    const bool listsSearch = parameterValue(parameters, "list") == "search";
    if (listsSearch) {
        const auto text = parameterValue(parameters, "srsearch");
        if (text.empty()) {
            return {200, errorBody("nosrsearch", "The \"srsearch\" parameter must be set.")};
        }
        nlohmann::json hits = nlohmann::json::array();
        for (const auto index : rankedMatches(entries_, text)) {
            const auto& article = articles_[index];
            hits.push_back(
                {{"ns", 0},
                 {"title", article.title},
                 {"pageid", firstPageId + static_cast<int>(index)},
                 {"size", article.text.size()},
                 {"wordcount", std::count(article.text.begin(), article.text.end(), ' ') + 1},
                 {"snippet", markedSnippet(article.text, text, 24)},
                 {"timestamp", "2026-01-01T00:00:00Z"}});
        }
        result["searchinfo"] = nlohmann::json::object();
        result["search"] = hits;
    }
    // An empty prefix would match every title, so it counts as not given. A request with both
    // parameters gets "search" and "pages" side by side; the error below is for one with neither.
    if (const auto prefix = lowerCase(parameterValue(parameters, "gpssearch")); !prefix.empty()) {
        nlohmann::json pages = nlohmann::json::array();
        for (std::size_t i = 0; i < articles_.size(); ++i) {
            if (lowerCase(articles_[i].title).starts_with(prefix)) {
                pages.push_back({{"pageid", firstPageId + static_cast<int>(i)},
                                 {"ns", 0},
                                 {"title", articles_[i].title},
                                 {"index", pages.size() + 1},
                                 {"description", articles_[i].description},
                                 {"extract", articles_[i].text}});
            }
        }
        result["pages"] = pages;
    } else if (!listsSearch) {
        return {200, errorBody("missingparam", "Give \"list=search\" or \"gpssearch\".")};
    }
    return {200, {{"batchcomplete", true}, {"query", result}}};
}

// The title must match exactly, case included. Empty text means no such article, and cannot be
// confused with a page, which has its markup even when the article's text is empty.
std::string EncyclopediaService::page(const std::string& title) const {
    for (const auto& article : articles_) {
        if (article.title == title) {
            return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" +
                   escapedHTML(article.title) + "</title></head><body><h1>" +
                   escapedHTML(article.title) + "</h1><p>" + escapedHTML(article.text) +
                   "</p></body></html>";
        }
    }
    return {};
}

ServiceMount EncyclopediaService::mount(httplib::Server& server) {
    // The handlers keep a pointer to this object, so it must outlive the server's use of them.
    server.Get("/w/api.php", [this](const httplib::Request& request, httplib::Response& response) {
        replyJSON(response, query(request.params));
    });
    server.Get("/wiki/(.+)", [this](const httplib::Request& request, httplib::Response& response) {
        std::string title = request.matches[1];
        std::replace(title.begin(), title.end(), '_', ' '); // page names write blanks so
        const auto html = page(title);
        if (html.empty()) {
            response.status = 404;
            response.set_content("<!DOCTYPE html><p>No such article</p>",
                                 "text/html; charset=utf-8");
            return;
        }
        response.set_content(html, "text/html; charset=utf-8");
    });
    return {"encyclopedia", "/w", "",
            [](int status, const std::string& message, httplib::Response& response) {
                // Unlike the errors from query, which go out with 200, this one passes the given
                // status on and repeats it in the code: 404 gives "http-404".
                replyJSON(response, status, errorBody("http-" + std::to_string(status), message));
            }};
}

} // namespace tools
