/*
 * Breaks texts and queries into sets of normalised words and compares the sets, so word order and
 * repeats do not affect a match. The two searches share one ranking step: each gives an entry a
 * negated score, and bestFirst() sorts ascending, which puts the highest score first. One compares
 * whole words and accepts any hit, while the other compares shortened words and wants all of them.
 */
#include "tools/services/WordSearch.hpp"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

namespace tools {
namespace {

bool isWordCharacter(char character) {
    // The cast matters: a char may be negative for bytes beyond ASCII, and isalnum is undefined
    // for such values.
    return std::isalnum(static_cast<unsigned char>(character)) != 0;
}

std::string normalised(std::string_view word) {
    std::string lower;
    for (const char character : word) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    // "notes" becomes "note" while "gas" stays whole. "class" becomes "clas", which does no harm
    // as texts and queries go through the same step.
    if (lower.size() >= 4 && lower.back() == 's') {
        lower.pop_back();
    }
    return lower;
}

std::set<std::string> wordsOf(std::string_view text) {
    std::set<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && !isWordCharacter(text[start])) {
            ++start;
        }
        std::size_t end = start;
        while (end < text.size() && isWordCharacter(text[end])) {
            ++end;
        }
        // Text that ends in punctuation leaves an empty run at the end, which must not become a
        // word.
        if (end > start) {
            words.insert(normalised(text.substr(start, end - start)));
        }
        start = end;
    }
    return words;
}

// The words of a question that tell no topic.
const std::set<std::string>& questionWords() {
    // Words are looked up here after normalising, so entries must be in that form: "basic" also
    // covers "basics", whereas an entry "basics" would never match.
    static const std::set<std::string> words{"a",     "an",      "and",       "basic",  "evaluate",
                                             "find",  "for",     "how",       "in",     "of",
                                             "solve", "solving", "the",       "to",     "what",
                                             "with",  "explain", "explained", "lesson", "learn"};
    return words;
}

// The positions of scored entries, lowest score first; ties keep the entries' order.
std::vector<std::size_t> bestFirst(std::vector<std::pair<int, std::size_t>> scored) {
    // The sort must be stable for entries with equal scores to keep their order.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> ranked;
    for (const auto& entry : scored) {
        ranked.push_back(entry.second);
    }
    return ranked;
}

constexpr std::size_t stemLength = 6;

std::set<std::string> stemsOf(std::string_view text) {
    std::set<std::string> stems;
    for (const auto& word : wordsOf(text)) {
        stems.insert(word.substr(0, stemLength));
    }
    return stems;
}

} // namespace

std::vector<std::size_t> topicMatches(const std::vector<SearchEntry>& entries,
                                      std::string_view query) {
    std::set<std::string> topic;
    for (const auto& word : wordsOf(query)) {
        // The whole word is compared before it is cut, so a longer topic word is not dropped for
        // sharing its first letters with a listed one.
        if (!questionWords().contains(word)) {
            topic.insert(word.substr(0, stemLength));
        }
    }
    std::vector<std::pair<int, std::size_t>> scored;
    // Without the check for an empty topic, all_of would be true for every entry and a query such
    // as "how to" would return the whole list.
    for (std::size_t i = 0; !topic.empty() && i < entries.size(); ++i) {
        const auto title = stemsOf(entries[i].title);
        const auto text = stemsOf(entries[i].text);
        int inTitle = 0;
        // "solve quadratic equations" leaves the stems "quadra" and "equati". An entry with both
        // in its title scores -2 and comes before one with a stem only in its text, at -1. The
        // count may stop early when a stem is missing, but such an entry is dropped anyway.
        const bool holdsEvery = std::all_of(topic.begin(), topic.end(), [&](const auto& stem) {
            inTitle += title.contains(stem) ? 1 : 0;
            return title.contains(stem) || text.contains(stem);
        });
        if (holdsEvery) {
            scored.emplace_back(-inTitle, i);
        }
    }
    return bestFirst(std::move(scored));
}

std::vector<std::size_t> rankedMatches(const std::vector<SearchEntry>& entries,
                                       std::string_view query) {
    const auto asked = wordsOf(query);
    std::vector<std::pair<int, std::size_t>> scored;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto title = wordsOf(entries[i].title);
        const auto text = wordsOf(entries[i].text);
        int score = 0;
        for (const auto& word : asked) {
            score += (title.contains(word) ? 2 : 0) + (text.contains(word) ? 1 : 0);
        }
        // A title that is the query itself comes before titles that only hold its words.
        if (score > 0 && title == asked) {
            // With n words asked, other titles reach at most 3n. An equal title has at least 2n,
            // and the bonus lifts it to 4n + 1 or more: for two words, 9 against 6.
            score += 2 * static_cast<int>(asked.size()) + 1;
        }
        if (score > 0) {
            scored.emplace_back(-score, i);
        }
    }
    return bestFirst(std::move(scored));
}

std::string markedSnippet(std::string_view text, std::string_view query, std::size_t words) {
    const auto asked = wordsOf(query);
    std::string snippet;
    std::size_t position = 0;
    std::size_t counted = 0;
    // Characters between words are copied as they stand and do not count. The snippet ends right
    // after its last counted word, so punctuation following it is left out.
    while (position < text.size() && counted < words) {
        if (!isWordCharacter(text[position])) {
            snippet += text[position++];
            continue;
        }
        std::size_t end = position;
        while (end < text.size() && isWordCharacter(text[end])) {
            ++end;
        }
        const auto word = text.substr(position, end - position);
        // The comparison uses the normalised word but the output keeps the original spelling, so
        // "Equations" is marked whole for the query "equation".
        snippet += asked.contains(normalised(word))
                       ? "<span class=\"searchmatch\">" + std::string(word) + "</span>"
                       : std::string(word);
        ++counted;
        position = end;
    }
    return snippet;
}

} // namespace tools
