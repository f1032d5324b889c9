/*
 * Tests bundle loading against small folders written on the spot, and once against the app's own
 * resources. The fixture supplies an empty temporary folder; a test writes Info.json or language
 * tables into it, calls Bundle::at and checks the lookups or the BundleError. The files have to be
 * written before that call, since info values and texts are read while the bundle is made.
 */
#include "system/bundle/Bundle.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace {

class BundleFolder : public testing::Test {
protected:
    sys::testing::TemporaryFolder temporary{"bundle-test"};

    void writeInfo(const std::string& text) { std::ofstream(folder / "Info.json") << text; }

    // Refers to the path held by `temporary`, so it must stay declared after it: members are
    // initialised in the order of declaration.
    const std::filesystem::path& folder = temporary.path();
};

TEST_F(BundleFolder, ReadsInfoValuesAndKeepsTheReceiptSetting) {
    writeInfo(R"({"CFBundleIdentifier": "com.example.app", "CFBundleVersion": 7})");
    const sys::Bundle bundle = sys::Bundle::at(folder, "/receipts/sandboxReceipt");
    ASSERT_TRUE(bundle.infoDictionary());
    // The number stays a JSON number in the dictionary and is not turned into text.
    EXPECT_EQ(bundle.infoDictionary()->at("CFBundleVersion"), 7);
    EXPECT_EQ(bundle.bundleIdentifier(), "com.example.app");
    EXPECT_EQ(bundle.appStoreReceiptURL(), std::filesystem::path("/receipts/sandboxReceipt"));
}

TEST_F(BundleFolder, AFolderWithoutInfoValuesHasNone) {
    const sys::Bundle bundle = sys::Bundle::at(folder, std::nullopt);
    EXPECT_FALSE(bundle.infoDictionary());
    EXPECT_FALSE(bundle.bundleIdentifier());
}

TEST_F(BundleFolder, FindsTheResourcesItShips) {
    std::ofstream(folder / "Config.json") << "{}";
    const sys::Bundle bundle = sys::Bundle::at(folder, std::nullopt);
    EXPECT_EQ(bundle.bundlePath(), folder);
    EXPECT_EQ(bundle.urlForResource("Config", "json"), folder / "Config.json");
    EXPECT_FALSE(bundle.urlForResource("Missing", "json"));
}

TEST_F(BundleFolder, InfoValuesThatAreNotAJSONObjectAreAnError) {
    // nested deeper than the project's JSON reader allows
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    // Three different failures: broken syntax, valid JSON that is not an object, and an object
    // whose value nests 1000 arrays.
    for (const std::string& text :
         {std::string("{ broken"), std::string("[1, 2]"), "{\"a\": " + deep + "}"}) {
        writeInfo(text);
        // Prints the length to identify the case, as the nested text runs to over 2000 characters.
        EXPECT_THROW(sys::Bundle::at(folder, std::nullopt), sys::BundleError) << text.size();
    }
}

TEST_F(BundleFolder, LooksUpTextsOfTheChosenLanguageFallingBackToEnglishAndToTheKey) {
    std::filesystem::create_directories(folder / "en.lproj");
    std::filesystem::create_directories(folder / "de.lproj");
    std::ofstream(folder / "en.lproj" / "Localizable.json") << R"({"greeting": "Hello"})";
    std::ofstream(folder / "de.lproj" / "Localizable.json") << R"({"greeting": "Hallo"})";

    EXPECT_EQ(sys::Bundle::at(folder, std::nullopt, "de").localizedString("greeting"), "Hallo");
    // No "fr.lproj" exists, so the English folder is read instead.
    EXPECT_EQ(sys::Bundle::at(folder, std::nullopt, "fr").localizedString("greeting"), "Hello");
    const sys::Bundle english = sys::Bundle::at(folder, std::nullopt);
    EXPECT_EQ(english.localizedString("missing.key"), "missing.key");
    // The key exists, but in "Localizable"; tables are not searched for one another's texts.
    EXPECT_EQ(english.localizedString("greeting", "OtherTable"), "greeting");
}

TEST_F(BundleFolder, TextTablesOfTheWrongShapeAreAnError) {
    std::filesystem::create_directories(folder / "en.lproj");
    // In turn a syntax error, an array in place of an object, and a text that is a number. Each
    // round overwrites the same table file.
    for (const char* text : {"{ broken", "[\"a\"]", R"({"key": 3})"}) {
        std::ofstream(folder / "en.lproj" / "Localizable.json") << text;
        EXPECT_THROW(sys::Bundle::at(folder, std::nullopt), sys::BundleError) << text;
    }
}

TEST(Bundle, TheAppsBundleShipsItsIdentity) {
    // This reads the real settings, so with VELMORA_BUNDLE_DIR set the test checks that folder
    // instead of the configured resources.
    const sys::Bundle& bundle = sys::Bundle::main();
    EXPECT_EQ(bundle.bundleIdentifier(), "com.velmora.app");
    ASSERT_TRUE(bundle.infoDictionary());
    for (const char* key :
         {"CFBundleShortVersionString", "CFBundleVersion", "CFBundleDisplayName"}) {
        // A missing key makes at() throw, which fails the test just as a value of another type
        // does.
        EXPECT_TRUE(bundle.infoDictionary()->at(key).is_string()) << key;
    }
}

} // namespace
