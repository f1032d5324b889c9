#include "system/foundation/PercentEncoding.hpp"
#include "system/foundation/URL.hpp"
#include "system/foundation/URLComponents.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using sys::URL;
using sys::URLCharacterSet;
using sys::URLComponents;
using sys::URLQueryItem;

struct EncodingCase {
    URLCharacterSet set;
    std::string text;
    std::string encoded;
};

TEST(PercentEncodingTest, EachCharacterSetKeepsItsCharactersAndEncodesTheRest) {
    const std::vector<EncodingCase> cases = {
        {URLCharacterSet::urlQueryAllowed, "a b|c", "a%20b%7Cc"},
        {URLCharacterSet::urlQueryAllowed, "x=1&y=2?/:@+", "x=1&y=2?/:@+"},
        {URLCharacterSet::urlQueryAllowed, "prop=extracts|description",
         "prop=extracts%7Cdescription"},
        {URLCharacterSet::urlQueryAllowed, "Größe", "Gr%C3%B6%C3%9Fe"},
        {URLCharacterSet::urlQueryAllowed, "100%", "100%25"},
        {URLCharacterSet::urlQueryAllowed, "a#b", "a%23b"},
        {URLCharacterSet::urlPathAllowed, "/a b;c/d?", "/a%20b%3Bc/d%3F"},
        {URLCharacterSet::urlPathComponentAllowed, "a/b c", "a%2Fb%20c"},
        {URLCharacterSet::urlQueryItemAllowed, "1+1=2&x", "1+1%3D2%26x"},
        {URLCharacterSet::urlQueryItemStrictAllowed, "1+1=2&x", "1%2B1%3D2%26x"},
        {URLCharacterSet::urlQueryItemAllowed, "Solution__Step-by-step solution",
         "Solution__Step-by-step%20solution"},
        {URLCharacterSet::urlHostAllowed, "ex ample.com", "ex%20ample.com"},
        {URLCharacterSet::urlFragmentAllowed, "top section", "top%20section"},
        {URLCharacterSet::urlUnreservedAllowed, "a-b.c_d~e f+g&h=i/j:k",
         "a-b.c_d~e%20f%2Bg%26h%3Di%2Fj%3Ak"},
        {URLCharacterSet::urlUnreservedPathAllowed, "v2/a b+c/ü", "v2/a%20b%2Bc/%C3%BC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::addingPercentEncoding(c.text, c.set), c.encoded) << c.text;
        EXPECT_EQ(sys::removingPercentEncoding(c.encoded), c.text) << c.encoded;
    }
}

TEST(PercentEncodingTest, DecodingRejectsMalformedEscapesAndInvalidUTF8) {
    for (const char* bad : {"%", "%4", "%zz", "abc%", "%C3", "%FF", "%C0%AF"}) {
        EXPECT_EQ(sys::removingPercentEncoding(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(sys::removingPercentEncoding("a+b%2B"), "a+b+");
}

TEST(URLTest, ParsesTheGenericParts) {
    const auto url =
        URL::fromString("https://user:secret@api.example.com:8443/v2/a%20b/?q=1&k=x#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "api.example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/v2/a b");
    EXPECT_EQ(url->lastPathComponent(), "a b");
    EXPECT_EQ(url->query(), "q=1&k=x");
    EXPECT_EQ(url->fragment(), "frag");
    EXPECT_EQ(url->redactedString(), "https://api.example.com:8443/v2/a%20b/");
    EXPECT_EQ(url->withoutUserInfo().absoluteString(),
              "https://api.example.com:8443/v2/a%20b/?q=1&k=x#frag");
    EXPECT_EQ(url->absoluteString(),
              "https://user:secret@api.example.com:8443/v2/a%20b/?q=1&k=x#frag");
}

TEST(URLTest, KeepsTheTextAsGivenAndComparesByText) {
    const std::vector<std::string> texts = {"https://h",         "https://h/",
                                            "http://[::1]:80/x", "mailto:someone@example.com",
                                            "relative/path?x",   "http://h:/p"};
    for (const auto& text : texts) {
        const auto url = URL::fromString(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->absoluteString(), text);
        EXPECT_EQ(*url, *URL::fromString(text));
    }
    EXPECT_FALSE(*URL::fromString("https://h") == *URL::fromString("https://h/"));
    EXPECT_EQ(URL::fromString("https://h")->path(), "");
    EXPECT_EQ(URL::fromString("https://h/")->path(), "/");
    EXPECT_EQ(URL::fromString("http://[::1]:80/x")->host(), "[::1]");
}

TEST(URLTest, RejectsTextsThatAreNotURLs) {
    for (const char* bad :
         {"", "https://h/a b", "https://h/a|b", "https://h/größe", "https://h/%zz",
          "https://h:99999/", "https://h:8o/", "1http://h", "https://h/a\"b", "https://h/#a#b",
          "https://[zz]/",
          // hosts that decode to control characters, blanks or broken UTF-8
          "https://%00", "https://a%0Ab/", "https://%7F", "https://a%20b", "https://%FF/"}) {
        EXPECT_FALSE(URL::fromString(bad)) << bad;
    }
    EXPECT_EQ(URL::fromString("https://b%C3%BCcher.example/")->host(), "b\xC3\xBC"
                                                                       "cher.example");
}

struct AppendCase {
    std::string base;
    std::string component;
    std::string expected;
};

TEST(URLTest, AppendingPathComponentJoinsWithOneSlashAndEncodes) {
    const std::vector<AppendCase> cases = {
        {"https://api.example.com", "/v2/users/setup", "https://api.example.com/v2/users/setup"},
        {"https://api.example.com/", "/v2/users/setup", "https://api.example.com/v2/users/setup"},
        {"https://api.example.com/base", "v2/users", "https://api.example.com/base/v2/users"},
        {"https://api.example.com/base/", "v2", "https://api.example.com/base/v2"},
        {"https://h/a?x=1#f", "b c?#%", "https://h/a/b%20c%3F%23%25?x=1#f"},
        {"https://h", "Größe", "https://h/Gr%C3%B6%C3%9Fe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URL::fromString(c.base)->appendingPathComponent(c.component).absoluteString(),
                  c.expected)
            << c.base << " + " << c.component;
    }
    EXPECT_EQ(URL::fromString("https://h/a")->appendingPathComponent("b", true).absoluteString(),
              "https://h/a/b/");
}

// The reference resolutions of RFC 3986 section 5.4 (normal and abnormal examples).
TEST(URLTest, ResolvingFollowsTheRFCExamples) {
    const URL base = *URL::fromString("http://a/b/c/d;p?q");
    const std::vector<std::pair<const char*, const char*>> cases{
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"http:g", "http:g"},
    };
    for (const auto& [reference, expected] : cases) {
        const auto resolved = base.resolving(reference);
        ASSERT_TRUE(resolved) << reference;
        EXPECT_EQ(resolved->absoluteString(), expected) << reference;
    }
    EXPECT_EQ(URL::fromString("http://h:8080")->resolving("x.png")->absoluteString(),
              "http://h:8080/x.png");
    EXPECT_FALSE(URL::fromString("relative/base")->resolving("x"));
    EXPECT_FALSE(base.resolving("a b"));
}

// Hostile addresses from a reply, resolved against a server: only what stays a web address of
// the same server is kept.
TEST(URLTest, ResolvedAddressesThatLeaveTheServerAreTold) {
    const URL server = *URL::fromString("http://127.0.0.1:8080");
    struct Case {
        const char* reference;
        bool resolves;
        bool staysOnServer;
    };
    const std::vector<Case> cases{
        {"/creatives/x.png", true, true},
        {"../x", true, true},
        {"x.png?v=1", true, true},
        {"HTTP://127.0.0.1:8080/x", true, true},
        {"@127.0.0.2:1/x.png", false, false},
        {"//other/x", true, false},
        {"//127.0.0.1:8081/x", true, false},
        {"javascript:x", true, false},
        {"file:///etc/passwd", true, false},
        {"http://other/x", true, false},
        {"https://127.0.0.1:8080/x", true, false},
        {"http://user@127.0.0.2:1/x", true, false},
        {"http:///x", true, false},
    };
    for (const Case& test : cases) {
        const auto resolved = server.resolving(test.reference);
        EXPECT_EQ(resolved.has_value(), test.resolves) << test.reference;
        EXPECT_EQ(resolved && resolved->isWebURL() && resolved->hasSameOrigin(server),
                  test.staysOnServer)
            << test.reference;
    }
    EXPECT_TRUE(URL::fromString("HTTPS://h/x")->isWebURL());
    EXPECT_FALSE(URL::fromString("http:x")->isWebURL());
    EXPECT_FALSE(URL::fromString("ftp://h/x")->isWebURL());
}

TEST(URLTest, FileURLsCarryAnEncodedAbsolutePath) {
    const URL file = URL::fileURLWithPath("/tmp/Caches/My Folder", true);
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.absoluteString(), "file:///tmp/Caches/My%20Folder/");
    EXPECT_EQ(file.path(), "/tmp/Caches/My Folder");
    EXPECT_EQ(file.appendingPathComponent("RemoteContent_Cache").path(),
              "/tmp/Caches/My Folder/RemoteContent_Cache");

    const URL relative = URL::fileURLWithPath("notes.txt", false);
    EXPECT_TRUE(relative.path().starts_with("/"));
    EXPECT_EQ(relative.lastPathComponent(), "notes.txt");
    EXPECT_TRUE(URL::fileURLWithPath("/").absoluteString().ends_with("/"));
}

TEST(URLComponentsTest, QueryItemsAreEncodedInOrderLeavingPlusAsIs) {
    URLComponents components;
    components.setScheme("https");
    components.setHost("www.example.com");
    components.setPath("/youtube/v3/search");
    components.setQueryItems(std::vector<URLQueryItem>{
        {"key", "K-1_2"},
        {"q", "x² + 1 = 0 & more"},
        {"part", "snippet"},
        {"flag", std::nullopt},
        {"empty", ""},
    });
    EXPECT_EQ(components.string(), "https://www.example.com/youtube/v3/"
                                   "search?key=K-1_2&q=x%C2%B2%20+%201%20%3D%200%20%26%20more"
                                   "&part=snippet&flag&empty=");
    const auto items = components.queryItems();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 5u);
    EXPECT_EQ((*items)[1], (URLQueryItem{"q", "x² + 1 = 0 & more"}));
    EXPECT_EQ((*items)[3], (URLQueryItem{"flag", std::nullopt}));
    EXPECT_EQ((*items)[4], (URLQueryItem{"empty", ""}));
}

TEST(URLComponentsTest, PreEncodedItemsLetCallersSendPlusAsPercent2B) {
    URLComponents components = *URLComponents::fromString("https://h/q");
    const std::string value =
        sys::addingPercentEncoding("1+1", URLCharacterSet::urlQueryItemStrictAllowed);
    components.setPercentEncodedQueryItems(std::vector<URLQueryItem>{{"input", value}});
    EXPECT_EQ(components.string(), "https://h/q?input=1%2B1");
    EXPECT_EQ(components.queryItems()->front().value, "1+1");

    EXPECT_THROW(components.setPercentEncodedQueryItems(std::vector<URLQueryItem>{{"a", "b c"}}),
                 std::invalid_argument);
    EXPECT_THROW(components.setPercentEncodedQueryItems(std::vector<URLQueryItem>{{"a=", "b"}}),
                 std::invalid_argument);
}

TEST(URLComponentsTest, ReplacingQueryItemsOfAnExistingURL) {
    URLComponents components(*URL::fromString("https://h/api/x?old=1#top"));
    components.setQueryItems(std::vector<URLQueryItem>{{"b", "2"}, {"a", "1"}});
    EXPECT_EQ(components.url()->absoluteString(), "https://h/api/x?b=2&a=1#top");
    components.setQueryItems(std::nullopt);
    EXPECT_EQ(components.string(), "https://h/api/x#top");
    components.setQueryItems(std::vector<URLQueryItem>{});
    EXPECT_EQ(components.string(), "https://h/api/x?#top");
    EXPECT_EQ(components.queryItems(), std::vector<URLQueryItem>{});
}

TEST(URLComponentsTest, ReadsItemsDecodedAndSplitsAtTheFirstEquals) {
    const auto components = URLComponents::fromString("https://h/?a=1=2&b&c=x%20y+z&&");
    const auto items = components->queryItems();
    const std::vector<URLQueryItem> expected = {
        {"a", "1=2"}, {"b", std::nullopt}, {"c", "x y+z"}, {"", std::nullopt}, {"", std::nullopt}};
    EXPECT_EQ(items, expected);
}

TEST(URLComponentsTest, URLIsAbsentWhenThePathDoesNotFitTheAuthority) {
    URLComponents withHost;
    withHost.setScheme("https");
    withHost.setHost("h");
    withHost.setPath("relative");
    EXPECT_FALSE(withHost.url());
    withHost.setPath("/absolute path");
    EXPECT_EQ(withHost.string(), "https://h/absolute%20path");

    URLComponents withoutHost;
    withoutHost.setPath("//x");
    EXPECT_FALSE(withoutHost.url());

    EXPECT_THROW(withHost.setScheme("1x"), std::invalid_argument);
    EXPECT_THROW(withHost.setPort(70000), std::invalid_argument);
    EXPECT_FALSE(URLComponents::fromString("https://h/a b"));
}

} // namespace
