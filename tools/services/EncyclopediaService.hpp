// The encyclopedia ("/w/api.php" and "/wiki/<title>" at the root of the listener, since the app
// names an edition's site and the API path is fixed under it): a bundled set of short articles
// on school mathematics, the same for every language. The search answers the full-text search
// list ("list=search", "srsearch") with "title", "pageid", "snippet" (matches marked), "size",
// "wordcount" and "timestamp" per hit, and the prefix-search pages ("gpssearch") with their
// description and plain-text extract. Errors follow the API: {"error": {"code", "info"}} with
// status 200. Articles are read from a JSON file: {"articles": [{"title", "description",
// "text"}]}.
#pragma once

#include "tools/services/ServiceMount.hpp"
#include "tools/services/WordSearch.hpp"

namespace tools {

class EncyclopediaService {
public:
    /// Throws `std::runtime_error` for a file that is not shaped as above.
    explicit EncyclopediaService(const nlohmann::json& seed);

    ServiceMount mount(httplib::Server& server);

    ServiceReply query(const httplib::Params& parameters) const;
    static nlohmann::json errorBody(const std::string& code, const std::string& info);

private:
    struct Article {
        std::string title;
        std::string description;
        std::string text;
    };

    std::string page(const std::string& title) const;

    std::vector<Article> articles_;
    std::vector<SearchEntry> entries_;
};

} // namespace tools
