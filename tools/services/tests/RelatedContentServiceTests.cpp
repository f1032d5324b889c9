/*
 * Checks the related-content side of the services from the inside out. Seeds are first given
 * straight to the service constructors, and the word search is run on small hand-made lists of
 * entries, with no server involved. The remaining tests go over HTTP: the app's own encyclopedia
 * and video clients are pointed at the configured service addresses, and raw requests cover pages,
 * thumbnails and error replies. The clients answer through callbacks, so those tests start a
 * search, turn the fixture's main loop until the result has been stored, and only then look at it.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaManager.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeManager.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubePrivacyPolicyViewController.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeVideoView.hpp"
#include "Velmora/Solutions/SolutionImageLoader.hpp"
#include "Velmora/Solving/EquationParser.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "tools/services/EncyclopediaService.hpp"
#include "tools/services/VideoSearchService.hpp"
#include "tools/services/WordSearch.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace tools {
namespace {

// A seed member of the wrong kind stops the service at its start with its own error, not the
// JSON library's.
TEST(RelatedContentSeedTest, MembersOfTheWrongKindAreRefusedAtTheStart) {
    const nlohmann::json channels = {{{"id", "c"}, {"title", "C"}}};
    const nlohmann::json video = {{"id", "v"}, {"title", "V"}, {"channel", 0}};
    // The unchanged seed has to be accepted first: it shows that a refusal below comes from the
    // one member changed, and that a video may leave out its description and tags.
    EXPECT_NO_THROW(VideoSearchService({{"channels", channels}, {"videos", {video}}}, "key"));
    for (const auto& [member, value] : std::vector<std::pair<const char*, nlohmann::json>>{
             {"channel", "first"},
             {"channel", 1.5},
             {"description", 7},
             {"tags", "algebra"},
             {"tags", nlohmann::json::array({1})}}) {
        // A fresh copy for each row, so that one wrong member does not carry over and cause the
        // next row's refusal.
        auto wrong = video;
        wrong[member] = value;
        // The type named here is what tells the two kinds of error apart: the JSON library's
        // exceptions derive from std::exception but not from std::runtime_error, so one escaping
        // the constructor fails this check.
        EXPECT_THROW(VideoSearchService({{"channels", channels}, {"videos", {wrong}}}, "key"),
                     std::runtime_error)
            << member;
    }
    // The other levels of a seed are checked too: a channel whose id is a number, a video that is
    // a bare string instead of an object, and an article whose description is a boolean.
    EXPECT_THROW(VideoSearchService({{"channels", {{{"id", 7}}}}, {"videos", {video}}}, "key"),
                 std::runtime_error);
    EXPECT_THROW(VideoSearchService({{"channels", channels}, {"videos", {"v"}}}, "key"),
                 std::runtime_error);
    EXPECT_THROW(EncyclopediaService(
                     {{"articles", {{{"title", "T"}, {"text", "x"}, {"description", false}}}}}),
                 std::runtime_error);
}

TEST(WordSearchTest, RanksTitleWordsAboveTextWordsAndMarksMatches) {
    const std::vector<SearchEntry> entries{{"Limit", "A limit of a function"},
                                           {"Quadratic equation", "Degree two; see limit"},
                                           {"Linear equations", "Degree one"}};
    // Not every word is needed here: entry 1 has both words in its title, the plural matching
    // "equation", while entry 2 has only "equations" and still follows it.
    EXPECT_EQ(rankedMatches(entries, "quadratic equations"), (std::vector<std::size_t>{1, 2}));
    // Case is ignored. Entry 0 has the word in its title and entry 1 only in its text, which puts
    // it second.
    EXPECT_EQ(rankedMatches(entries, "LIMIT"), (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(rankedMatches(entries, "").empty());
    // A query of nothing but marks holds no word, so it finds nothing, as an empty one does.
    EXPECT_TRUE(rankedMatches(entries, "<>!").empty());
    // The query's plural marks the singular in the text, and only the word itself goes inside the
    // span. With 4 the snippet ends after its fourth word, so "of x" is dropped.
    EXPECT_EQ(markedSnippet("Degree two; see limit of x", "limits", 4),
              "Degree two; see <span class=\"searchmatch\">limit</span>");
}

// A video search finds the entries that hold every word of the query's topic, whatever words
// phrase the question, and nothing of another topic that shares one word with it.
TEST(WordSearchTest, TopicSearchesNeedEveryTopicWord) {
    const std::vector<SearchEntry> entries{
        {"Integrals of polynomials", "Antiderivatives term by term"},
        {"Factoring polynomials", "Common factors and trinomials"},
        {"Sums of squares", "x^2 + 4 as a polynomial with no real factor"},
        {"Logarithmic equations", "The log rules"},
        {"Solving quadratic equations", "Roots"}};
    // Entry 0 shares only "polynomials" and is left out. Entry 2 has neither word in its title,
    // but its text holds "polynomial" and "factor", so title and text both count.
    EXPECT_EQ(topicMatches(entries, "how to factor polynomials"), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(topicMatches(entries, "How to solve logarithmic equations"),
              (std::vector<std::size_t>{3}));
    // Entry 0 does not contain "evaluate" and is found all the same: the word counts as phrasing,
    // not as topic.
    EXPECT_EQ(topicMatches(entries, "how to evaluate integrals"), (std::vector<std::size_t>{0}));
    // With the phrasing taken away no topic word is left, and that finds nothing, not even entry 4
    // with "Solving" in its title.
    EXPECT_TRUE(topicMatches(entries, "how to solve").empty());
    // Words are not matched from their middle: "Antiderivatives" in entry 0 is no match.
    EXPECT_TRUE(topicMatches(entries, "derivatives").empty());
}

class RelatedContentServiceTest : public testing::ServicesTrustedProcessWideFixture {
protected:
    // Being a member of the fixture, the loop outlives the managers that the tests build on it as
    // locals.
    sys::TestMainLoop loop;
};

TEST_F(RelatedContentServiceTest, TheEncyclopediaClientFindsArticlesByTitleWords) {
    velmora::WikipediaManager::Settings settings;
    // The argument is ignored, so the client reaches the configured service whatever it passes,
    // even with the language code "de" below.
    settings.site = [](const std::string&) {
        return sys::URL::fromString(configuration().baseURL("encyclopedia"));
    };
    settings.languageCode = [] { return std::optional<std::string>("de"); };
    settings.maximumCount = [] { return std::int64_t{3}; };
    velmora::WikipediaManager manager(settings, loop);
    // The outer optional tells whether the callback has run, the inner one is what it passed. A
    // search that ends without a list still fills the outer one, so the wait ends and the
    // assertion below reports it.
    std::optional<std::optional<std::vector<velmora::WikipediaItem>>> found;
    manager.search("quadratic equation", [&](auto items, auto) { found = std::move(items); });
    loop.runUntil([&] { return found.has_value(); });
    ASSERT_TRUE(found->has_value());
    ASSERT_EQ((*found)->size(), 3u);
    EXPECT_EQ((*found)->front().title, "Quadratic equation");
    EXPECT_NE((*found)->front().description.value_or("").find("quadratic"), std::string::npos);

    // The article's page has its title in the address with an underscore for the space.
    const auto page = client()->Get("/wiki/Quadratic_equation");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("<h1>Quadratic equation</h1>"), std::string::npos);
}

TEST_F(RelatedContentServiceTest, TheVideoClientFindsVideosWithTheirThumbnails) {
    velmora::YouTubeManager manager({*sys::URL::fromString(configuration().baseURL("videoSearch")),
                                     configuration().key("videoSearchApiKey"), "app.velmora"},
                                    loop);
    std::optional<std::optional<std::vector<velmora::YouTubeVideoItem>>> found;
    manager.search("quadratic formula", [&](auto items, auto) { found = std::move(items); });
    loop.runUntil([&] { return found.has_value(); });
    ASSERT_TRUE(found->has_value());
    ASSERT_FALSE((*found)->empty());
    EXPECT_LE((*found)->size(), 3u);
    const auto& video = (*found)->front();
    EXPECT_EQ(video.title, "The quadratic formula explained");

    // Only the path of the address the client was given is used; the request itself goes through
    // the fixture's client.
    const auto thumbnail = client()->Get(video.imageURL.path());
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->get_header_value("Content-Type"), "image/png");
    // The span only views the reply's body, so the reply has to stay alive while the picture is
    // decoded.
    const auto picture = sys::ui::ImageCodec::decode(std::span(
        reinterpret_cast<const std::uint8_t*>(thumbnail->body.data()), thumbnail->body.size()));
    EXPECT_EQ(picture.pixelWidth(), 480);
    EXPECT_EQ(picture.pixelHeight(), 360);

    // A video card, once the notice is accepted, shows that thumbnail under its play logo.
    auto defaults = sys::UserDefaults::inMemory();
    // Stored before the lambda below copies the defaults, so the card finds the notice already
    // accepted when it is configured.
    defaults.set(true, velmora::YouTubePrivacyPolicyViewController::storageKey());
    auto card = sys::ui::make<velmora::YouTubeVideoView>(velmora::YouTubeVideoView::Environment{
        [defaults] { return defaults; }, velmora::liveSolutionImageLoader()});
    card->configure(video);
    // The picture is not expected to be there as soon as configure returns; the loop is turned
    // until the card has it.
    loop.runUntil([&] { return card->imageView->image() != nullptr; });
    EXPECT_EQ(card->imageView->image()->pixelWidth(), 480);
    EXPECT_FALSE(card->imageView->isHidden());
    EXPECT_TRUE(card->playerYouTubeIcon->image()) << "the play logo";
}

// Every kind of problem the app tells apart finds, with the searches the app sends for it,
// several lessons and an encyclopedia entry of its own topic.
TEST_F(RelatedContentServiceTest, EveryKindOfProblemFindsContentOfItsOwnTopic) {
    using Type = velmora::EquationParser::EquationType;
    // For each type, the titles a video search may return and the title the encyclopedia must put
    // first.
    const std::map<Type, std::pair<std::set<std::string>, std::string>> expected{
        {Type::integration,
         {{"Integrals of polynomials", "Definite integrals and the area under a curve",
           "Integration by substitution"},
          "Integral"}},
        {Type::differentiation,
         {{"Derivatives with the power rule", "The chain rule in five minutes",
           "Product and quotient rules"},
          "Derivative"}},
        {Type::trigonometry,
         {{"Solving trigonometric equations", "The unit circle for trigonometric equations",
           "Trigonometric identities in equations"},
          "Trigonometric function"}},
        {Type::quadraticEquation,
         {{"The quadratic formula explained", "Quadratic equations by factoring",
           "The discriminant: how many solutions?", "Completing the square"},
          "Quadratic equation"}},
        {Type::linearEquation,
         {{"Solving linear equations in three steps", "Linear equations with brackets",
           "Linear equations with fractions", "Systems of linear equations by elimination"},
          "Linear equation"}},
        {Type::polynomial,
         {{"Factoring polynomials", "Sums and differences of squares", "Polynomial long division"},
          "Polynomial"}},
        {Type::limits,
         {{"Limits and the limit of sin x over x", "Limits at infinity", "One-sided limits"},
          "Limit"}},
        {Type::logarithms,
         {{"Exponential equations with logarithms", "Logarithmic equations and the log rules",
           "Natural logarithms made simple"},
          "Logarithm"}},
        {Type::algebra,
         {{"Algebra basics: expressions and terms", "Square roots and radicals in algebra",
           "Inequalities and why the sign turns"},
          "Algebra"}},
        {Type::arithmetic,
         {{"Order of operations", "Fractions: adding and multiplying",
           "Percentages in everyday arithmetic"},
          "Arithmetic"}},
    };
    velmora::YouTubeManager videos({*sys::URL::fromString(configuration().baseURL("videoSearch")),
                                    configuration().key("videoSearchApiKey"), "app.velmora"},
                                   loop);
    velmora::WikipediaManager::Settings settings;
    settings.site = [](const std::string&) {
        return sys::URL::fromString(configuration().baseURL("encyclopedia"));
    };
    settings.languageCode = [] { return std::optional<std::string>("en"); };
    settings.maximumCount = [] { return std::int64_t{5}; };
    velmora::WikipediaManager encyclopedia(settings, loop);
    for (const auto type : velmora::EquationParser::allCases) {
        // A type with no row makes at() throw and the test fail, so a type added to allCases needs
        // a row here too.
        const auto& [lessons, entry] = expected.at(type);
        const auto videoQuery = velmora::EquationParser::youtubeSearchRequest(type);
        SCOPED_TRACE(videoQuery);
        std::optional<std::optional<std::vector<velmora::YouTubeVideoItem>>> foundVideos;
        videos.search(videoQuery, [&](auto items, auto) { foundVideos = std::move(items); });
        std::optional<std::optional<std::vector<velmora::WikipediaItem>>> foundEntries;
        encyclopedia.search(velmora::EquationParser::wikiSearchRequest(type),
                            [&](auto items, auto) { foundEntries = std::move(items); });
        // Both searches are under way before the wait, and the one loop serves both, in whichever
        // order they end.
        loop.runUntil([&] { return foundVideos.has_value() && foundEntries.has_value(); });
        ASSERT_TRUE(foundVideos->has_value() && foundEntries->has_value());
        // At least three videos are asked for, or the whole row if it lists fewer. A row of four,
        // such as the quadratic one, may therefore miss one.
        EXPECT_GE((*foundVideos)->size(), std::min<std::size_t>(3, lessons.size()));
        // One video from outside the row fails the test, even when enough of the right ones were
        // found.
        for (const auto& video : **foundVideos) {
            EXPECT_TRUE(lessons.contains(video.title)) << video.title;
        }
        ASSERT_FALSE((*foundEntries)->empty());
        EXPECT_EQ((*foundEntries)->front().title, entry);
    }
}

TEST_F(RelatedContentServiceTest, BadSearchesGetTheServicesErrorReplies) {
    const auto& key = configuration().key("videoSearchApiKey");
    struct Case {
        std::string target;
        int status;
        std::string error; // the vendor's reason, or the encyclopedia's code
    };
    // Two rules show in the rows: a count must be a number to its last character, so "3x" is
    // refused and not read as 3, and the encyclopedia reports its errors with status 200, as
    // MediaWiki does, so only the body tells them from a result.
    const Case cases[] = {
        {pathOf("videoSearch") + "?key=wrong&q=limit", 400, "badRequest"},
        {pathOf("videoSearch") + "?key=" + key, 400, "missingRequiredParameter"},
        {pathOf("videoSearch") + "?key=" + key + "&q=limit&maxResults=0", 400, "invalidParameter"},
        {pathOf("videoSearch") + "?key=" + key + "&q=limit&maxResults=3x", 400, "invalidParameter"},
        {"/videos/thumbnails/nosuchvideo/high.png", 404, "notFound"},
        {"/w/api.php?action=query&list=search", 200, "nosrsearch"},
        {"/w/api.php?action=parse&list=search&srsearch=x", 200, "badvalue"},
        {"/w/api.php?action=query", 200, "missingparam"},
    };
    for (const auto& request : cases) {
        SCOPED_TRACE(request.target);
        const auto reply = client()->Get(request.target);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, request.status);
        // Parsing without exceptions turns a malformed body into a discarded value, which the next
        // line reports as a failure of this row.
        const auto body = nlohmann::json::parse(reply->body, nullptr, false);
        ASSERT_TRUE(body.is_object());
        const auto& error = body["error"];
        // An error with a list of errors is compared by the first one's reason, an error without a
        // list by its code, so one table covers both shapes of reply.
        EXPECT_EQ(error.contains("errors") ? error["errors"][0]["reason"] : error["code"],
                  request.error);
    }
}

} // namespace
} // namespace tools
