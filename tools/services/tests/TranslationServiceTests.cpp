/*
 * Checks the translation from two sides: PhraseDictionary alone, built from a small JSON table,
 * and the running service, reached first through the app's TranslationApiClient and then with raw
 * HTTPS requests. The dictionary test needs no service, while the others share the one their suite
 * starts. Successful translations are compared as whole texts, and refused requests by their
 * status and the reason in the JSON reply.
 */
#include "Velmora/Pager/TranslationApiClient.hpp"
#include "system/runtime/MainLoop.hpp"
#include "tools/services/PhraseDictionary.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <gtest/gtest.h>

namespace tools {
namespace {

TEST(PhraseDictionaryTest, TranslatesKnownLinesAndCarriesTheMathematicsAcross) {
    const PhraseDictionary dictionary(
        nlohmann::json{{"languages", {"de"}},
                       {"phrases",
                        {{"Solution", {{"de", "Lösung"}}},
                         {"Divide both sides by {}:", {{"de", "Teile beide Seiten durch {}:"}}},
                         {"Use {} with a = {}:", {{"de", "Nimm {} mit a = {}:"}}},
                         {"Use the rule {}:", {{"de", "Nimm die Regel {}:"}}}}}});
    struct Case {
        const char* english;
        const char* german;
    };
    // Text is matched line by line: in "Solution\nx = 2\nSolutions" only the first line is a whole
    // phrase, so the other two pass through unchanged. "Use it with a = 3:" fills two places in
    // order, "it" and "3".
    const Case cases[] = {
        {"Solution", "Lösung"},
        {"Divide both sides by 2:", "Teile beide Seiten durch 2:"},
        {"Divide both sides by (x - 1):", "Teile beide Seiten durch (x - 1):"},
        {"Use the rule x^n:", "Nimm die Regel x^n:"}, // not the phrase that starts alike
        {"Use it with a = 3:", "Nimm it mit a = 3:"},
        {"Divide both sides by :", "Divide both sides by :"}, // a place holds some text
        {"Solution\nx = 2\nSolutions", "Lösung\nx = 2\nSolutions"},
        {"", ""},
    };
    for (const auto& line : cases) {
        EXPECT_EQ(dictionary.translate(line.english, "de"), line.german);
    }
    // A language outside the table gives no value at all, unlike an unknown line, which comes back
    // as it was.
    EXPECT_EQ(dictionary.translate("Solution", "fr"), std::nullopt);
    // The English has one place and the German none, so the mathematics would be lost; the
    // constructor refuses the table.
    EXPECT_THROW(PhraseDictionary(nlohmann::json{{"languages", {"de"}},
                                                 {"phrases", {{"By {}:", {{"de", "Durch:"}}}}}}),
                 std::runtime_error);
    EXPECT_THROW(
        PhraseDictionary(nlohmann::json{{"languages", {7}}, {"phrases", nlohmann::json::object()}}),
        std::runtime_error);
}

// The client below is handed no URL session, so trust in the CA has to come from the process's
// environment.
class TranslationServiceTest : public testing::ServicesTrustedProcessWideFixture {};

TEST_F(TranslationServiceTest, TheClientGetsAStepHeadingTranslated) {
    sys::TestMainLoop loop;
    velmora::TranslationApiClient client(
        *sys::URL::fromString(configuration().baseURL("translation")), "app.velmora", loop);
    client.apiKey = configuration().key("translationApiKey");
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // text; a failed translation therefore still ends the wait and fails the comparison.
    std::optional<std::optional<std::string>> translated;
    client.translate(
        {"Solve for x:\nSubtract 3 from both sides:\nx = 2", "de", "en", "text", "base"},
        [&](std::optional<std::string> text) { translated = std::move(text); });
    loop.runUntil([&] { return translated.has_value(); });
    EXPECT_EQ(*translated, "Löse nach x auf:\nSubtrahiere 3 auf beiden Seiten:\nx = 2");
}

TEST_F(TranslationServiceTest, BadRequestsGetTheServicesErrorReply) {
    const auto& key = configuration().key("translationApiKey");
    struct Case {
        std::string query;
        std::string reason;
    };
    const Case cases[] = {
        {"key=wrong&q=Solution&target=de", "badRequest"},
        {"q=Solution&target=de", "badRequest"},
        {"key=" + key + "&target=de", "required"},
        {"key=" + key + "&q=Solution", "required"},
        {"key=" + key + "&q=Solution&target=xx", "invalid"},
        {"key=" + key + "&q=Solution&target=fr&source=de", "invalid"},
    };
    for (const auto& request : cases) {
        SCOPED_TRACE(request.query);
        const auto reply = client()->Post(pathOf("translation") + "?" + request.query, "",
                                          "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        // Parsing without exceptions turns a reply that isn't JSON into a discarded value, which
        // the object check stops before the fields are indexed.
        const auto body = nlohmann::json::parse(reply->body, nullptr, false);
        ASSERT_TRUE(body.is_object());
        EXPECT_EQ(body["error"]["errors"][0]["reason"], request.reason);
    }
    const auto help = client()->Get("/translation");
    ASSERT_TRUE(help);
    EXPECT_NE(help->body.find("not a general translator"), std::string::npos);
}

} // namespace
} // namespace tools
