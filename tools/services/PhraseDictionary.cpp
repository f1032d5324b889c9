/*
 * Translates text by matching each line against phrase patterns whose "{}" places capture what
 * stands there. The constructor checks the seed and cuts each English phrase into its literal
 * pieces, then sorts the phrases so that the first match is the one with the most literal text. A
 * translation splits the input at line breaks, matches each line, and puts the captured texts into
 * the target phrase in the same order. The checks made at construction are what let the later
 * steps index without testing again.
 */
#include "tools/services/PhraseDictionary.hpp"

#include <algorithm>
#include <stdexcept>

namespace tools {
namespace {

constexpr std::string_view place = "{}";

// Gives one piece more than there are places, so the result is never empty: "Subtract {} from both
// sides:" gives "Subtract " and " from both sides:", and "{}" alone gives two empty pieces.
std::vector<std::string> piecesOf(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto found = text.find(place, start);
        pieces.push_back(text.substr(start, found - start));
        if (found == std::string::npos) {
            return pieces;
        }
        start = found + place.size();
    }
}

/// The texts in the places of `pieces` when `line` matches them whole, each place taking the
/// shortest text that lets the rest match in order.
std::optional<std::vector<std::string>> match(const std::vector<std::string>& pieces,
                                              const std::string& line) {
    if (!line.starts_with(pieces.front())) {
        return std::nullopt;
    }
    std::vector<std::string> filled;
    std::size_t at = pieces.front().size();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        // The last piece is tied to the line's end instead of searched for. For "Add {} to {}" it
        // is empty, and a search would find it at once and leave the place empty; here "Add 3 to
        // x" gives "3" and "x". The comparison with at keeps it from overlapping text already
        // matched.
        const auto found = last ? (line.size() >= pieces[i].size() && line.ends_with(pieces[i]) &&
                                           line.size() - pieces[i].size() >= at
                                       ? line.size() - pieces[i].size()
                                       : std::string::npos)
                                : line.find(pieces[i], at);
        if (found == std::string::npos || found == at) {
            return std::nullopt; // a place holds some text
        }
        filled.push_back(line.substr(at, found - at));
        at = found + pieces[i].size();
    }
    // Matters for a phrase without places: the loop does not run, and only a line equal to the
    // phrase may match, not one that merely starts with it.
    if (at != line.size()) {
        return std::nullopt;
    }
    return filled;
}

} // namespace

PhraseDictionary::PhraseDictionary(const nlohmann::json& seed) {
    if (!seed.is_object() || !seed.contains("languages") || !seed["languages"].is_array() ||
        !seed.contains("phrases") || !seed["phrases"].is_object()) {
        throw std::runtime_error("The translation dictionary needs \"languages\" and \"phrases\"");
    }
    for (const auto& language : seed["languages"]) {
        if (!language.is_string()) {
            throw std::runtime_error("The translation dictionary's languages are not texts");
        }
        languages_.push_back(language.get<std::string>());
    }
    for (const auto& [english, translations] : seed["phrases"].items()) {
        Phrase phrase{piecesOf(english), translations, 0};
        for (const auto& piece : phrase.pieces) {
            phrase.literalLength += piece.size();
        }
        for (const auto& language : languages_) {
            // The order counts: the translation must be known to exist and be a text before it is
            // cut into pieces. Equal piece counts mean equal numbers of places.
            if (!translations.contains(language) || !translations[language].is_string() ||
                piecesOf(translations[language]).size() != phrase.pieces.size()) {
                throw std::runtime_error("The phrase \"" + english + "\" lacks a fitting " +
                                         language + " translation");
            }
        }
        phrases_.push_back(std::move(phrase));
    }
    // "Subtract {} from both sides:" counts 26 literal characters and is tried before a bare "{}",
    // which counts 0 and would take any line that is not empty. Phrases of equal length keep the
    // seed's order.
    std::stable_sort(phrases_.begin(), phrases_.end(), [](const Phrase& a, const Phrase& b) {
        return a.literalLength > b.literalLength;
    });
}

bool PhraseDictionary::offers(const std::string& language) const {
    return std::find(languages_.begin(), languages_.end(), language) != languages_.end();
}

std::string PhraseDictionary::translateLine(const std::string& line,
                                            const std::string& language) const {
    for (const auto& phrase : phrases_) {
        const auto filled = match(phrase.pieces, line);
        if (!filled) {
            continue;
        }
        // The lookup relies on translate() having refused languages not offered, and on the
        // constructor having found a translation for each offered one.
        const auto target = piecesOf(phrase.translations[language].get<std::string>());
        std::string translated = target.front();
        for (std::size_t i = 1; i < target.size(); ++i) {
            // Place i - 1 lies between pieces i - 1 and i, and the equal piece counts keep that
            // index in range.
            translated += (*filled)[i - 1] + target[i];
        }
        return translated;
    }
    return line;
}

std::optional<std::string> PhraseDictionary::translate(const std::string& text,
                                                       const std::string& language) const {
    if (!offers(language)) {
        return std::nullopt;
    }
    std::string translated;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        // When no line break is left, the count passed to substr runs past the end and is cut to
        // the rest of the text. A final line break leaves an empty last line, so the line breaks
        // of the input are all kept.
        translated += translateLine(text.substr(start, end - start), language);
        if (end == std::string::npos) {
            return translated;
        }
        translated += '\n';
        start = end + 1;
    }
}

} // namespace tools
