/*
 * Validates, repairs, compares, splits and changes the case of UTF-8 text, using ICU for whatever
 * needs character data. Validation and repair share one hand-written sequence check,
 * sequenceLength, and so agree on what is ill-formed. Normalization and comparison handle ASCII
 * text without calling ICU. Offsets count bytes, and where sizes are cast to 32 bits for ICU the
 * text must be shorter than 2^31 bytes.
 */
#include "system/foundation/Unicode.hpp"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace sys::unicode {
namespace {

// ICU owns the instance, so it must not be deleted; the static keeps the lookup to the first call.
const icu::Normalizer2& nfc() {
    UErrorCode status = U_ZERO_ERROR;
    static const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    return *normalizer;
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// The length of the well-formed sequence at the start of `bytes`, or 0 when it is ill-formed;
// then `subpart` is the length of its maximal ill-formed subpart (at least 1).
std::size_t sequenceLength(std::string_view bytes, std::size_t& subpart) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Reads the first byte unconditionally, so `bytes` must not be empty.
    const unsigned char lead = byte(0);
    subpart = 1;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong forms, bytes above F4 would pass U+10FFFF, and 80 to BF
    // are continuation bytes; all of these fall through to the ill-formed case.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte has a narrower range after some leads: E0 needs at least A0 and F0 at
        // least 90 to shut out overlong forms, ED stops at 9F before the surrogates, and F4 stops
        // at 8F to stay within U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) {
            return 0;
        }
        const unsigned char next = byte(i);
        const bool fits = i == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        if (!fits) {
            return 0;
        }
        // Counts the bytes that fitted so far. E2 82 41 fails at 41 with a subpart of 2, while ED
        // A0 80 fails at A0 with a subpart of 1.
        subpart = i + 1;
    }
    return length;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    std::size_t subpart = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        if (static_cast<unsigned char>(text[offset]) < 0x80) { // most text: one byte each
            ++offset;
            continue;
        }
        const std::size_t length = sequenceLength(text.substr(offset), subpart);
        if (length == 0) {
            return false;
        }
        offset += length;
    }
    return true;
}

std::string replacingInvalidUtf8(std::string_view text) {
    if (isValidUtf8(text)) {
        return std::string(text);
    }
    std::string result;
    // The spare room is just a start: a replacement takes three bytes and may stand for a single
    // one, so the string can still grow.
    result.reserve(text.size() + 8);
    std::size_t subpart = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t length = sequenceLength(text.substr(offset), subpart);
        if (length == 0) {
            result += "\xEF\xBF\xBD";
            // The subpart is at least 1, so the loop always moves on, and the byte that broke the
            // sequence is examined again as a possible start.
            offset += subpart;
        } else {
            result.append(text.substr(offset, length));
            offset += length;
        }
    }
    return result;
}

// Scans bytes without decoding. That works because in well-formed UTF-8 a byte below 0x80 stands
// for itself and C2 occurs only as a lead byte.
bool containsControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
        // U+0080 to U+009F are encoded as C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                return true;
            }
        }
    }
    return false;
}

bool startsWithNumericCharacter(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const auto first = static_cast<unsigned char>(text.front());
    if (first < 0x80) {
        return first >= '0' && first <= '9';
    }
    UChar32 codePoint = 0;
    int32_t offset = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset,
            static_cast<int32_t>(text.size()), codePoint);
    // U8_NEXT gives a negative value for a malformed sequence, which counts as not numeric.
    // Otherwise any numeric type will do, so "½" counts as well as a digit.
    return codePoint >= 0 && u_getIntPropertyValue(codePoint, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Composes where it can: "e" followed by U+0301, the bytes 65 CC 81, becomes C3 A9. ASCII is
// already in this form and is copied, and if ICU reports a failure the input comes back as it was.
std::string canonicalForm(std::string_view text) {
    if (isAscii(text)) {
        return std::string(text);
    }
    const auto input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString normalized = nfc().normalize(input, status);
    std::string result;
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    return normalized.toUTF8String(result);
}

bool canonicallyEqual(std::string_view left, std::string_view right) {
    if (left == right) {
        return true;
    }
    // Both sides must be ASCII to skip normalizing. One is not enough: the Kelvin sign U+212A
    // normalizes to a plain "K" and so equals it.
    if (isAscii(left) && isAscii(right)) {
        return false;
    }
    return canonicalForm(left) == canonicalForm(right);
}

std::vector<std::size_t> characterBoundaries(std::string_view text) {
    std::vector<std::size_t> boundaries{0};
    if (text.empty()) {
        return boundaries;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // If ICU cannot supply an iterator, the whole text counts as one character, which keeps the
    // first and last offsets right.
    if (U_FAILURE(status)) {
        utext_close(utext);
        boundaries.push_back(text.size());
        return boundaries;
    }
    iterator->setText(utext, status);
    // Over a UTF-8 UText the iterator reports byte offsets. For "e", U+0301, "a" it gives 3 and 4
    // after the 0 already stored. The UText refers to the caller's bytes, so it is closed after
    // the walk.
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next()) {
        boundaries.push_back(static_cast<std::size_t>(end));
    }
    utext_close(utext);
    return boundaries;
}

std::string lowercased(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    // The root locale keeps language rules such as the Turkish dotless i out. Byte lengths can
    // change: "İ" takes two bytes and its lower case three, so offsets into the input do not carry
    // over.
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

std::string uppercased(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

// Needs `offset` below the text's size. For the bytes C3 A9 at offset 0 it returns 0xE9 with start
// 0 and end 2; passing `end` back in walks forward.
CodePoint codePointAt(std::string_view text, std::size_t offset) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto end = static_cast<std::int32_t>(offset);
    UChar32 value = 0;
    U8_NEXT(bytes, end, static_cast<std::int32_t>(text.size()), value);
    return {value, offset, static_cast<std::size_t>(end)};
}

// Needs `offset` above 0. U8_PREV moves `start` back over the sequence, so passing the returned
// `start` back in walks toward the beginning.
CodePoint codePointBefore(std::string_view text, std::size_t offset) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto start = static_cast<std::int32_t>(offset);
    UChar32 value = 0;
    U8_PREV(bytes, 0, start, value);
    return {value, static_cast<std::size_t>(start), offset};
}

// Negative values, which the two functions above give for malformed bytes, are answered with false
// before ICU is asked; the next two tests do the same.
bool isLetter(std::int32_t codePoint) {
    return codePoint >= 0 && u_isalpha(codePoint);
}

bool isWhiteSpace(std::int32_t codePoint) {
    return codePoint >= 0 && u_hasBinaryProperty(codePoint, UCHAR_WHITE_SPACE);
}

// Narrower than isWhiteSpace: a line feed is white space but not a blank.
bool isBlank(std::int32_t codePoint) {
    return codePoint >= 0 && u_isblank(codePoint);
}

} // namespace sys::unicode
