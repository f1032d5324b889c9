/*
 * Checks the separate steps behind choosing and storing a downloaded web app: decoding the
 * versions file, picking a build for the app's build number, naming a folder for a build URL and
 * extracting the raw key from an encoded public key. Bad input is reported differently by each
 * part, and the tests pin that down. The versions file throws DecodingError, an unreadable build
 * number becomes 0, and folder names and keys come back as an empty optional. Most tests walk a
 * table of inputs and print the failing entry.
 */
#include "libs/webapp/Implementation/Download/DownloadManager.hpp"
#include "libs/webapp/Implementation/Download/SignaturePublicKey.hpp"
#include "libs/webapp/Implementation/Download/VersioningFile.hpp"
#include "libs/webapp/Implementation/Download/WebAppFolderName.hpp"
#include "system/foundation/Base64.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/Hex.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/security/Ed25519PrivateKey.hpp"

#include <gtest/gtest.h>
#include <set>

namespace wirelet {
namespace {

// The parse result is dereferenced without a check, so pass only text that parses as a URL.
sys::URL url(std::string_view text) {
    return *sys::URL::fromString(text);
}

VersioningFile decoded(std::string_view json) {
    return VersioningFile::decoded(sys::dataFromString(json));
}

TEST(VersioningFileTest, ReadsAndWritesTheFile) {
    // The keys "extra" and "other" are unknown to the format and must be ignored, not refused. The
    // line breaks inside the raw string fall between JSON tokens, so they do not change any value.
    const auto file = decoded(R"({"latest": {"build_native": "latest", "build_url":
        "https://h/web/2.zip", "signature": "c2ln", "extra": 1}, "freezes": [{"build_native": 7,
        "build_url": "https://h/web/1.zip", "signature": "b2xk"}], "other": true})");
    EXPECT_EQ(file.latestVersion.webAppUrl, url("https://h/web/2.zip"));
    EXPECT_EQ(file.latestVersion.signature, "c2ln");
    ASSERT_EQ(file.freezeVersions.size(), 1u);
    EXPECT_EQ(file.freezeVersions[0].nativeBuildNumber, 7);

    const auto written = sys::JSONEncoder().encode(file);
    const auto again = VersioningFile::decoded(written);
    EXPECT_EQ(again.latestVersion.webAppUrl, file.latestVersion.webAppUrl);
    EXPECT_EQ(again.freezeVersions[0].webAppUrl, file.freezeVersions[0].webAppUrl);
    // Looks at the text itself, because the two decoded objects compared above do not show how
    // build_native was written. The search string has no space after the colon, so it relies on
    // compact encoder output.
    EXPECT_NE(sys::stringFromData(written).find(R"("build_native":"latest")"), std::string::npos);
}

TEST(VersioningFileTest, RefusesFilesThatLackAKeyOrNameAnotherLatest) {
    // Leaves out "freezes": the key is required even when there is nothing to list.
    EXPECT_THROW(decoded(R"({"latest": {"build_native": "latest", "build_url": "https://h/a.zip",
        "signature": "x"}})"),
                 sys::DecodingError);
    // Here the latest entry lacks build_native, although its only accepted value is the word
    // "latest".
    EXPECT_THROW(decoded(R"({"latest": {"build_url": "https://h/a.zip", "signature": "x"},
        "freezes": []})"),
                 sys::DecodingError);
    // A freeze needs a JSON number; the string "7" is not converted.
    EXPECT_THROW(decoded(R"({"latest": {"build_native": "latest", "build_url": "https://h/a.zip",
        "signature": "x"}, "freezes": [{"build_native": "7", "build_url": "https://h/b.zip",
        "signature": "x"}]})"),
                 sys::DecodingError);
    EXPECT_THROW(decoded("not JSON"), sys::DecodingError);
    // EXPECT_THROW with a type alone cannot look at the message, so this case catches the error
    // itself. FAIL covers the path where nothing is thrown.
    try {
        decoded(R"({"latest": {"build_native": "newest", "build_url": "https://h/a.zip",
            "signature": "x"}, "freezes": []})");
        FAIL() << "decoded";
    } catch (const sys::DecodingError& error) {
        EXPECT_NE(std::string(error.what()).find("Expected 'latest' but found newest"),
                  std::string::npos)
            << error.what();
    }
}

TEST(VersioningFileTest, SelectsTheSmallestFreezeThatServesTheAppBuild) {
    // The freezes are out of order on purpose, with 120 listed twice and before 100, so a
    // selection that trusted file order would fail.
    const auto file = decoded(R"({"latest": {"build_native": "latest", "build_url":
        "https://h/latest.zip", "signature": "s"}, "freezes": [
        {"build_native": 120, "build_url": "https://h/120a.zip", "signature": "s"},
        {"build_native": 100, "build_url": "https://h/100.zip", "signature": "s"},
        {"build_native": 120, "build_url": "https://h/120b.zip", "signature": "s"},
        {"build_native": -5, "build_url": "https://h/negative.zip", "signature": "s"}]})");
    // The rule is the smallest freeze number not below the app build, and latest when there is
    // none. Build 110 skips 100 and takes 120, where the first of the two equal entries wins.
    // Build 121 is above every freeze and gets latest. Build 0 passes over -5 and takes 100.
    const std::pair<std::int64_t, const char*> cases[] = {
        {100, "https://h/100.zip"},    {110, "https://h/120a.zip"}, {120, "https://h/120a.zip"},
        {121, "https://h/latest.zip"}, {0, "https://h/100.zip"},    {-5, "https://h/negative.zip"},
    };
    for (const auto& [build, expected] : cases) {
        EXPECT_EQ(file.selectWebAppBuild(build).webAppUrl.absoluteString(), expected) << build;
    }
    EXPECT_EQ(decoded(R"({"latest": {"build_native": "latest", "build_url": "https://h/l.zip",
        "signature": "s"}, "freezes": []})")
                  .selectWebAppBuild(1)
                  .webAppUrl.absoluteString(),
              "https://h/l.zip");
}

TEST(AppBuildNumberTest, ReadsOnlyWholeBaseTenNumbers) {
    // The whole string must be a number: a blank, a fraction or a second sign gives 0 rather than
    // the part that could be read. The largest 64-bit value is kept, and one more gives 0 instead
    // of wrapping. A JSON number gives 0 as well, since only strings are read.
    const std::pair<std::optional<nlohmann::json>, std::int64_t> cases[] = {
        {"110", 110},
        {"+7", 7},
        {"-3", -3},
        {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", 0},
        {"1.2", 0},
        {" 5", 0},
        {"5 ", 0},
        {"", 0},
        {"+", 0},
        {"+-5", 0},
        {"0x10", 0},
        {nlohmann::json(110), 0},
        {std::nullopt, 0},
    };
    for (const auto& [value, expected] : cases) {
        // dump() prints strings with their quotes, so the blanks in " 5" and "5 " stay visible in
        // a failure message.
        EXPECT_EQ(appBuildNumber(value), expected) << (value ? value->dump() : "none");
    }
}

// Every build URL has a folder of its own beside the others: nested paths, hosts and queries
// apart; a path that is not clean (as given or with ".zip" removed) has none.
TEST(WebAppFolderNameTest, NamesEachBuildURLApartAndRefusesUncleanPaths) {
    // Several entries differ in one respect only: with and without ".zip", the same path on
    // another host, or v=2 against v=3. A name built from only part of the URL would make two of
    // them collide.
    const char* clean[] = {
        "https://h/web/3.1/app.zip",       "https://h/builds/1.zip",
        "https://h/builds/1.zip/2.zip",    "https://h/builds/1",
        "https://other/builds/1",          "https://h/web/app%20one.zip?v=2",
        "https://h/web/app%20one.zip?v=3", "https://h/a.zip.old/b.zip",
    };
    std::set<std::string> names;
    for (const char* text : clean) {
        const auto name = webAppFolderName(url(text));
        ASSERT_TRUE(name) << text;
        EXPECT_TRUE(name->starts_with("wirelet/")) << text;
        // "wirelet/" takes 8 characters and the rest is 64 whatever the URL's length, so
        // "builds/1.zip/2.zip" does not become nested folders.
        EXPECT_EQ(name->size(), 8u + 64u) << "one folder below wirelet: " << *name;
        EXPECT_TRUE(isCleanWebAppFolderName(*name)) << *name;
        names.insert(*name);
    }
    // The set drops duplicates, so equal sizes mean that no two URLs shared a name.
    EXPECT_EQ(names.size(), std::size(clean));
    // The name must depend on the URL alone, or a later lookup for the same URL would miss the
    // folder.
    EXPECT_EQ(webAppFolderName(url("https://h/builds/1.zip")),
              webAppFolderName(url("https://h/builds/1.zip")));
    // Percent escapes are judged by what they decode to, so %2E%2E counts as "..". Removing ".zip"
    // can also spoil a segment: ".zip" leaves nothing and "..zip" leaves ".".
    for (const char* text :
         {"https://h", "https://h/", "https://h/a/../b.zip", "https://h/a/%2E%2E/b.zip",
          "https://h/./a.zip", "https://h//a.zip", "https://h/a/.zip", "https://h/a/..zip",
          "https://h/.zip", "https://h/a%5C..%5Cb.zip", "https://h/a%00b.zip"}) {
        EXPECT_EQ(webAppFolderName(url(text)), std::nullopt) << text;
    }
}

TEST(WebAppFolderNameTest, UsesOnlyStoredNamesItWouldMake) {
    // The check judges the shape of the path, not its length: "wirelet/a" passes although
    // webAppFolderName gives 72 characters, and deeper folders pass too.
    for (const char* clean : {"wirelet/a", "wirelet/web/3.1/app"}) {
        EXPECT_TRUE(isCleanWebAppFolderName(clean)) << clean;
    }
    // "wireletx/a" shows that the whole first segment is compared, not just its opening letters.
    // Backslashes are refused even though they are not separators on every platform.
    for (const char* unclean :
         {"", "wirelet", "wirelet/", "wirelet/../Library", "wirelet/a/./b", "wireletx/a",
          "/wirelet/a", "wirelet//a", "other/a", "wirelet/a\\..\\..\\b"}) {
        EXPECT_FALSE(isCleanWebAppFolderName(unclean)) << unclean;
    }
}

TEST(SignaturePublicKeyTest, ReadsTheKeyByItsBytePatterns) {
    const sys::security::Ed25519PrivateKey key;
    const sys::Data info = key.publicKey().subjectPublicKeyInfo();
    const sys::Data raw = key.publicKey().rawRepresentation();
    // The byte offsets used below hold only for this 44-byte layout, in which the key is the last
    // 32 bytes.
    ASSERT_EQ(info.size(), 44u);
    // Changes a fresh copy each time, so one case cannot affect the next.
    const auto withBytes = [&](auto change) {
        sys::Data bytes = info;
        change(bytes);
        return sys::base64EncodedString(bytes);
    };
    const std::string text = sys::base64EncodedString(info);
    // 44 bytes make 15 groups of four characters, the last one padded with a single "=". The "not
    // Base64" case below replaces that final character.
    ASSERT_EQ(text.size(), 60u);

    EXPECT_EQ(decodeSignaturePublicKey(text), raw);
    // bytes after the key are ignored when the length byte covers them
    EXPECT_EQ(decodeSignaturePublicKey(withBytes([](sys::Data& bytes) {
                  // The length byte counts what follows the first two bytes, so it goes from 42 to
                  // 44 as the data grows from 44 to 46 bytes.
                  bytes[1] += 2;
                  bytes.insert(bytes.end(), {0xAA, 0xBB});
              })),
              raw);
    // the identifier is found wherever it stands
    EXPECT_EQ(decodeSignaturePublicKey(withBytes([](sys::Data& bytes) {
                  // The extra byte at offset 2 moves the identifier and the key along by one. The
                  // length byte grows with it, so only the search for the identifier is put to the
                  // test.
                  bytes[1] += 1;
                  bytes.insert(bytes.begin() + 2, 0x00);
              })),
              raw);

    const std::pair<const char*, std::string> refused[] = {
        {"not Base64", text.substr(0, 59) + "!"},
        {"first byte not a SEQUENCE", withBytes([](sys::Data& bytes) { bytes[0] = 0x31; })},
        {"length byte does not match", withBytes([](sys::Data& bytes) { bytes[1] += 1; })},
        {"no Ed25519 identifier", withBytes([](sys::Data& bytes) { bytes[8] = 0x71; })},
        {"no 33-byte BIT STRING", withBytes([](sys::Data& bytes) { bytes[10] = 0x20; })},
        {"unused bits", withBytes([](sys::Data& bytes) { bytes[11] = 0x01; })},
        {"cut short", withBytes([](sys::Data& bytes) {
             // The length byte is lowered to 41, which is 43 - 2, so it still matches. The refusal
             // must then come from the key being one byte short.
             bytes.resize(43);
             bytes[1] = 41;
         })},
        {"40 bytes", withBytes([](sys::Data& bytes) {
             // Again the length byte agrees, 38 for 40 bytes, leaving only 28 bytes of key.
             bytes.resize(40);
             bytes[1] = 38;
         })},
        {"empty", ""},
    };
    for (const auto& [what, keyText] : refused) {
        EXPECT_EQ(decodeSignaturePublicKey(keyText), std::nullopt) << what;
    }
}

} // namespace
} // namespace wirelet
