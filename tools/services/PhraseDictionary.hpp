// The translation service's dictionary: the step and heading texts the app sends, each with its
// translation into the languages the app offers. A phrase may hold "{}" places, which match any
// text (the mathematics) and carry it into the translation unchanged. Read from a JSON file:
//   {"languages": ["de", …], "phrases": {"Subtract {} from both sides:": {"de": "…", …}, …}}
// This is not a general translator: a line that no phrase matches stays in English.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tools {

class PhraseDictionary {
public:
    /// Throws `std::runtime_error` for a file that is not shaped as above, or a phrase whose
    /// translation has another number of "{}" places.
    explicit PhraseDictionary(const nlohmann::json& seed);

    bool offers(const std::string& language) const;
    const std::vector<std::string>& languages() const { return languages_; }

    /// The text translated line by line; lines no phrase matches stay as they are. Nothing
    /// when the language is not offered.
    std::optional<std::string> translate(const std::string& text,
                                         const std::string& language) const;

private:
    struct Phrase {
        std::vector<std::string> pieces; ///< the literal text around the "{}" places
        nlohmann::json translations;     ///< language → text with the same places
        std::size_t literalLength = 0;
    };

    std::string translateLine(const std::string& line, const std::string& language) const;

    std::vector<std::string> languages_;
    std::vector<Phrase> phrases_; ///< the most literal first, so the most specific one wins
};

} // namespace tools
