// The searches of the encyclopedia and video services. The encyclopedia ranks entries by the
// words of a query they hold, title words counting twice as much as text words and a title that
// is the query first of all; the video search keeps the entries that hold every word of the
// query's topic. Words are runs of ASCII letters and digits, compared in lower case, with a
// plural "s" dropped from words of four or more letters ("equations" finds "equation").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct SearchEntry {
    std::string title;
    std::string text;
};

/// The positions of the entries that hold any word of `query`, best first (ties keep the
/// entries' order).
std::vector<std::size_t> rankedMatches(const std::vector<SearchEntry>& entries,
                                       std::string_view query);

/// The positions of the entries that hold every word of `query` that tells a topic, best first,
/// as a video search answers: the words that only phrase a question ("how", "to", "solve",
/// "basics", …) are left out, and words are compared by their first six letters, so that
/// "factor" finds "factoring" and "logarithmic" finds "logarithms". A query of no such word
/// finds nothing.
std::vector<std::size_t> topicMatches(const std::vector<SearchEntry>& entries,
                                      std::string_view query);

/// The first `words` words of `text`, each word of `query` in it wrapped in
/// <span class="searchmatch">…</span>, as the encyclopedia marks its hits.
std::string markedSnippet(std::string_view text, std::string_view query, std::size_t words);

} // namespace tools
