/*
 * Checks how mail texts are percent-encoded and how the encoded parts are joined into each
 * provider's link.
 */
#include "libs/support/Implementation/CustomerSupportError.hpp"
#include "libs/support/Implementation/SupportMail.hpp"

#include <gtest/gtest.h>

namespace customersupport {
namespace {

TEST(SupportMail, TextsAreEncodedSoThatNoneCanAddAField) {
    // Characters that separate fields or values, such as "&", "=" and "+", are escaped along with
    // "%" itself. Other letters are escaped byte by byte in UTF-8, so "ü" becomes %C3%BC.
    const std::vector<std::pair<std::string, std::string>> table{
        {"help@app.example", "help@app.example"},
        {"line\nbreak", "line%0Abreak"},
        {"a b", "a%20b"},
        {"100%", "100%25"},
        {"&cc=spy@evil.example", "%26cc%3Dspy@evil.example"},
        {"x+y=z", "x%2By%3Dz"},
        {"Grüße", "Gr%C3%BC%C3%9Fe"},
        {"-._~!$'()*,;:@/?", "-._~!$'()*,;:@/?"},
    };
    for (const auto& [text, encoded] : table) {
        EXPECT_EQ(encodedEmail(text, text, text), (Email{encoded, encoded, encoded})) << text;
    }
    try {
        // C3 opens a two-byte UTF-8 sequence, but "(" cannot continue it, so the body is invalid.
        encodedEmail("help@app.example", "ok", "\xc3(");
        ADD_FAILURE();
    } catch (const CustomerSupportError& error) {
        EXPECT_EQ(error.kind(), CustomerSupportError::Case::failedToEncodeEmail);
        EXPECT_EQ(error.body(), "\xc3(");
    }
}

TEST(SupportMail, ProviderLinksKeepTheirFieldsEvenWhenEmpty) {
    // The parts are already encoded here. The links carry %0A through unchanged; encoding it twice
    // would give %250A.
    const Email email{"help@app.example", "", "body%0A"};
    EXPECT_EQ(providerURLText(EmailProvider::google, email),
              "googlegmail:///co?to=help@app.example&subject=&body=body%0A");
    EXPECT_EQ(providerURLText(EmailProvider::apple, email),
              "mailto:help@app.example?subject=&body=body%0A");
}

} // namespace
} // namespace customersupport
