// Stands for the Unicode behaviour of the platform's text type: character properties, grapheme
// clusters and canonical equivalence, over UTF-8 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sys::unicode {

// True when the text's first character has the Unicode numeric property (decimal digits of any
// script and other numeric characters). False for the empty text.
bool startsWithNumericCharacter(std::string_view text);

// The text in Normalization Form C; texts that are canonically equivalent give the same bytes.
std::string canonicalForm(std::string_view text);

// Equality as the platform's text type compares: canonical equivalence.
bool canonicallyEqual(std::string_view left, std::string_view right);

// Byte offsets where each character (extended grapheme cluster) starts, followed by the text's
// length, so character i spans [offsets[i], offsets[i + 1]).
std::vector<std::size_t> characterBoundaries(std::string_view text);

// The text in lower case by the full Unicode mapping, independent of the locale ("SS" stays
// "ss", "İ" becomes "i̇"). Ill-formed UTF-8 sequences become U+FFFD.
std::string lowercased(std::string_view text);
// The text in upper case by the full Unicode mapping, independent of the locale ("ß" becomes
// "SS"). Ill-formed UTF-8 sequences become U+FFFD.
std::string uppercased(std::string_view text);

// True when the bytes are well-formed UTF-8: no overlong forms, surrogates, code points above
// U+10FFFF, stray continuation bytes or cut-off sequences.
bool isValidUtf8(std::string_view text);

// The text with every ill-formed part replaced by U+FFFD, one for each maximal ill-formed
// subpart as the Unicode standard recommends; well-formed text comes back unchanged.
std::string replacingInvalidUtf8(std::string_view text);

// True when the text holds a control character: U+0000 to U+001F, U+007F or U+0080 to U+009F.
// Ill-formed bytes are not characters and do not count.
bool containsControlCharacter(std::string_view text);

// One code point of UTF-8 text and the byte positions around it. `value` is negative for a
// malformed sequence, which spans the bytes a decoder skips over it.
struct CodePoint {
    std::int32_t value;
    std::size_t start;
    std::size_t end;
};

// The code point that starts at byte `offset` (before the end of the text).
CodePoint codePointAt(std::string_view text, std::size_t offset);
// The code point that ends at byte `offset` (after the start of the text).
CodePoint codePointBefore(std::string_view text, std::size_t offset);

// A letter: general category L.
bool isLetter(std::int32_t codePoint);
// The Unicode White_Space property.
bool isWhiteSpace(std::int32_t codePoint);
// A horizontal blank: a space separator or a tab, as the platform's blank character set.
bool isBlank(std::int32_t codePoint);

} // namespace sys::unicode
