/*
 * Serves two routes from a loopback server, one with the header that admits other origins and one
 * without, and lets a page of a granted folder fetch both. The page posts what it could read to a
 * recording handler, and the test checks that the engine applied its usual cross-origin rules to
 * the folder's origin.
 */
#include "system/nettesting/LoopbackServer.hpp"
#include "system/web/tests/WebViewFixture.hpp"

namespace sys::web::testing {
namespace {

TEST_F(WebViewTest, PagesOfAFolderReachOtherOriginsUnderTheEnginesRules) {
    sys::net::testing::LoopbackServer server({
        {"GET", "/open",
         [](const httplib::Request&, httplib::Response& response) {
             response.set_header("Access-Control-Allow-Origin", "*");
             response.set_content("open", "text/plain");
         }},
        {"GET", "/closed",
         [](const httplib::Request&, httplib::Response& response) {
             response.set_content("closed", "text/plain");
         }},
    });
    WebViewConfiguration configuration;
    const auto handler = std::make_shared<RecordingHandler>();
    configuration.userContentController->add(handler, "results");
    makeWebView(configuration);
    write("index.html", R"(<script>
      async function read(url) {
        try { const r = await fetch(url); return r.ok ? await r.text() : 'refused'; }
        catch (error) { return 'refused'; }
      }
      window.addEventListener('load', async () => {
        const base = location.search.substring(1);
        window.webkit.messageHandlers.results.postMessage({
          secure: window.isSecureContext, open: await read(base + '/open'),
          closed: await read(base + '/closed')});
      });
    </script>)");
    // The server's address rides in the page's query, which reaches the page unchanged.
    const auto page = URL::fromString(fileURL(folder.path() / "index.html").absoluteString() +
                                      "?http://127.0.0.1:" + std::to_string(server.port()));
    ASSERT_TRUE(page);
    webView->loadFileURL(*page, fileURL(folder.path()));
    ASSERT_TRUE(waitFor([&] { return !handler->messages.empty(); }, "the results"));

    // The server answers "/closed" as well, but without the header the page's fetch rejects and
    // its catch reports 'refused'. "secure" shows that the engine counts the folder's origin as a
    // secure context.
    EXPECT_EQ(
        handler->messages[0].body,
        ScriptValue(ScriptValue::Map{{"secure", true}, {"open", "open"}, {"closed", "refused"}}));
    // The app gets its own file URL back, query included.
    EXPECT_EQ(webView->url(), page);
}

} // namespace
} // namespace sys::web::testing
