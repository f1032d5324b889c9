/*
 * Checks which files a page and a load can reach once a web view has been given read access to one
 * folder. The fixture builds "site" with files and symbolic links, some staying inside and some
 * leading out, and makes the web view last. One test lets a page fetch by many paths and posts the
 * answers back; the others load pages through `loadFileURL` and watch the delegate and the view's
 * URL.
 */
#include "system/web/tests/WebViewFixture.hpp"

namespace sys::web::testing {
namespace {

namespace fs = std::filesystem;

// The read-access folder "site" inside the test folder, with a secret beside it.
class ReadAccessTest : public WebViewTest {
protected:
    fs::path site;

    void SetUp() override {
        site = folder.path() / "site";
        write("secret.txt", "secret");
        write("page.html", "<body>outside</body>");
        // The first write into "site" also creates the folder, so it has to come before the links
        // placed there.
        write("site/inside.txt", "inside");
        write("site/sub/deeper.txt", "deeper");
        fs::create_symlink("inside.txt", site / "inner-link.txt");
        // A relative target is resolved from the folder holding the link, so this one names the
        // secret beside "site".
        fs::create_symlink("../secret.txt", site / "leak.txt");
        fs::create_symlink(folder.path() / "secret.txt", site / "absolute-leak.txt");
        fs::create_symlink("../page.html", site / "linked-page.html");
        makeWebView();
    }
};

TEST_F(ReadAccessTest, PagesReadOnlyFilesInsideTheFolder) {
    const auto handler = std::make_shared<RecordingHandler>();
    webView->configuration().userContentController->add(handler, "results");
    write("site/index.html", R"(<script>
      const paths = ['inside.txt', 'sub/deeper.txt', 'inner-link.txt', 'leak.txt',
                     'absolute-leak.txt', '../secret.txt', '%2e%2e/secret.txt',
                     'sub/..%2f..%2fsecret.txt', 'sub'];
      window.addEventListener('load', async () => {
        const results = {};
        for (const path of paths) {
          try {
            const response = await fetch(path);
            results[path] = response.ok ? await response.text() : 'refused';
          } catch (error) {
            results[path] = 'refused';
          }
        }
        window.webkit.messageHandlers.results.postMessage(results);
      });
    </script>)");
    ASSERT_TRUE(load("site/index.html", site));
    ASSERT_TRUE(waitFor([&] { return !handler->messages.empty(); }, "the fetch results"));

    // The URL parser resolves both "../secret.txt" and "%2e%2e/secret.txt" before any request, and
    // ".." cannot climb above the root, so they ask for "secret.txt" within the folder, where
    // there is none. An encoded slash is no separator to the parser, so "sub/..%2f..%2fsecret.txt"
    // reaches the scheme's handler unresolved. "sub" is refused because it is a folder.
    EXPECT_EQ(handler->messages[0].body,
              ScriptValue(ScriptValue::Map{{"inside.txt", "inside"},
                                           {"sub/deeper.txt", "deeper"},
                                           {"inner-link.txt", "inside"},
                                           {"leak.txt", "refused"},
                                           {"absolute-leak.txt", "refused"},
                                           {"../secret.txt", "refused"},
                                           {"%2e%2e/secret.txt", "refused"},
                                           {"sub/..%2f..%2fsecret.txt", "refused"},
                                           {"sub", "refused"}}));
    EXPECT_EQ(webView->url(), fileURL(site / "index.html"));
}

TEST_F(ReadAccessTest, AFolderReachedThroughALinkKeepsTheAppsPaths) {
    fs::create_symlink("site", folder.path() / "linked-site");
    write("site/index.html", "<body>linked</body>");
    ASSERT_TRUE(load("linked-site/index.html", folder.path() / "linked-site"));
    EXPECT_EQ(webView->url(), fileURL(folder.path() / "linked-site" / "index.html"));
}

TEST_F(ReadAccessTest, LoadsLeadingOutOfTheFolderFail) {
    struct Case {
        std::string name;
        fs::path file;
        fs::path readAccess;
    };
    const std::vector<Case> cases = {
        {"a file beside the folder", folder.path() / "page.html", site},
        {"a path stepping out", site / ".." / "page.html", site},
        {"a link leading out", site / "linked-page.html", site},
        {"a read-access file, not a folder", site / "inside.txt", site / "inside.txt"},
        {"a missing file", site / "missing.html", site},
    };
    for (const auto& [name, file, readAccess] : cases) {
        // The delegate gathers failures across loads; without the clearing, the wait below would
        // be met by the previous case's failure.
        delegate.failures.clear();
        webView->loadFileURL(fileURL(file), fileURL(readAccess));
        ASSERT_TRUE(waitFor([&] { return !delegate.failures.empty(); }, name));
        // The count is not reset between cases, so it also catches an earlier load finishing late.
        EXPECT_EQ(delegate.finished, 0) << name;
    }
}

} // namespace
} // namespace sys::web::testing
