/*
 * Loads web addresses from loopback servers and checks what the delegate and the page show
 * afterwards. One served page is loaded first and stays in the view; then a table of addresses is
 * tried, each expected to end in one exact error sentence. The last checks confirm that the server
 * with the untrusted certificate received no request and that the first page is still shown.
 */
#include "system/nettesting/LoopbackServer.hpp"
#include "system/nettesting/TestCertificateAuthority.hpp"
#include "system/web/tests/WebViewFixture.hpp"

namespace sys::web::testing {
namespace {

void servePage(const httplib::Request&, httplib::Response& response) {
    response.set_content("<title>Served</title><p>Served from the loopback</p>", "text/html");
}

// A web address loads the server's page; a load that cannot reach a page fails with a sentence
// that says why, naming the server; an address that is not a web page's loads nothing.
TEST_F(WebViewTest, WebAddressesLoadTheirPageOrFailSayingWhy) {
    sys::net::testing::LoopbackServer server({{"GET", "/page", servePage}});
    makeWebView();
    webView->load(server.url("/page"));
    // Waiting for either outcome lets a failed load show its message in the next check instead of
    // running into the time-out.
    ASSERT_TRUE(waitFor([&] { return delegate.finished > 0 || !delegate.failures.empty(); },
                        "the served page"));
    ASSERT_EQ(delegate.failures, std::vector<std::string>{});
    EXPECT_EQ(evaluate("document.title + ': ' + document.body.innerText"),
              ScriptResult(ScriptValue("Served: Served from the loopback")));
    EXPECT_EQ(webView->url(), server.url("/page"));

    sys::net::testing::TestCertificateAuthority authority(folder.path());
    // The certificate comes from an authority made for this test, which the web view is never told
    // about, so the connection has to be rejected.
    sys::net::testing::LoopbackServer untrusted(
        {{"GET", "/page", servePage}},
        sys::net::testing::LoopbackServer::Tls{authority.serverCertificateFile().string(),
                                               authority.serverKeyFile().string()});
    // The temporary server is destroyed at the end of this statement; only its port number
    // remains, with the server no longer behind it.
    const int closedPort = sys::net::testing::LoopbackServer({}).port();
    struct Case {
        std::string address;
        std::string error;
    };
    for (const auto& [address, error] : std::vector<Case>{
             {"http://127.0.0.1:" + std::to_string(closedPort) + "/page",
              "The server “127.0.0.1” refused the connection."},
             {untrusted.url("/page").absoluteString(),
              "The certificate of “127.0.0.1” is not valid, so no secure connection can be made."},
             {"data:text/plain,data", "“data:text/plain,data” is not the address of a web page."},
             {"file:///etc/hostname", "“file:///etc/hostname” is not the address of a web page."},
         }) {
        const auto url = URL::fromString(address);
        ASSERT_TRUE(url) << address;
        // Leaves exactly one expected sentence per case, since the comparison below is with the
        // whole list.
        delegate.failures.clear();
        webView->load(*url);
        ASSERT_TRUE(
            waitFor([&] { return !delegate.failures.empty(); }, "the failure of " + address));
        EXPECT_EQ(delegate.failures, std::vector{error}) << address;
    }
    // The certificate is checked during the TLS handshake, before any HTTP request would be sent.
    EXPECT_EQ(untrusted.requests().size(), 0u) << "nothing is sent over an untrusted connection";
    EXPECT_EQ(evaluate("document.body.innerText"),
              ScriptResult(ScriptValue("Served from the loopback")))
        << "an address that is not a web page's loads nothing";
}

} // namespace
} // namespace sys::web::testing
