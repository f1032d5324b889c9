#include "tools/services/WordSearch.hpp"

#include <algorithm>
#include <cctype>
#include <set>

namespace tools {
namespace {

bool isWordCharacter(char character) {
    return std::isalnum(static_cast<unsigned char>(character)) != 0;
}

std::string normalised(std::string_view word) {
    std::string lower;
    for (const char character : word) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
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
        if (end > start) {
            words.insert(normalised(text.substr(start, end - start)));
        }
        start = end;
    }
    return words;
}

} // namespace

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
        if (score > 0) {
            scored.emplace_back(-score, i);
        }
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> ranked;
    for (const auto& entry : scored) {
        ranked.push_back(entry.second);
    }
    return ranked;
}

std::string markedSnippet(std::string_view text, std::string_view query, std::size_t words) {
    const auto asked = wordsOf(query);
    std::string snippet;
    std::size_t position = 0;
    std::size_t counted = 0;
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
        snippet += asked.contains(normalised(word))
                       ? "<span class=\"searchmatch\">" + std::string(word) + "</span>"
                       : std::string(word);
        ++counted;
        position = end;
    }
    return snippet;
}

} // namespace tools
