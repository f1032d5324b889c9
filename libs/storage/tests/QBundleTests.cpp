/*
 * The tests check how a bundle wrapper picks its environment from a debug flag and a receipt path,
 * and how it reads text values from the info dictionary. Each bundle is built by hand from a
 * dictionary and a receipt, both optional, so the results do not depend on the app that runs the
 * tests.
 */
#include "libs/storage/QBundle/QBundle.hpp"

#include <gtest/gtest.h>

namespace {

using qbundle::QBundle;
using Environment = QBundle::Environment;

sys::Bundle bundleWithReceipt(std::optional<std::filesystem::path> receipt) {
    return sys::Bundle(sys::Bundle::InfoDictionary{}, std::move(receipt));
}

// The flag is false here, so the receipt path decides. A trailing slash makes no difference but
// letter case does: `SandboxReceipt` gives `appStore`, and so does having no receipt.
TEST(QBundle, TheReceiptDecidesTheEnvironmentOfAReleaseBuild) {
    const struct {
        std::optional<std::filesystem::path> receipt;
        Environment expected;
    } cases[] = {
        {"/app/StoreKit/sandboxReceipt", Environment::testFlight},
        {"/app/StoreKit/sandboxReceipt/", Environment::testFlight},
        {"/app/StoreKit/receipt", Environment::appStore},
        {"/app/StoreKit/SandboxReceipt", Environment::appStore},
        {std::nullopt, Environment::appStore},
    };
    for (const auto& expected : cases) {
        EXPECT_EQ(QBundle(bundleWithReceipt(expected.receipt), false).environment(),
                  expected.expected)
            << expected.receipt.value_or("no receipt");
    }
}

// The first check uses the receipt that gives `testFlight` in a release build, which shows that
// the flag wins over it.
TEST(QBundle, ADebugBuildIsDebugWhateverTheReceipt) {
    EXPECT_EQ(QBundle(bundleWithReceipt("/app/StoreKit/sandboxReceipt"), true).environment(),
              Environment::debug);
    EXPECT_EQ(QBundle(bundleWithReceipt(std::nullopt), true).environment(), Environment::debug);
}

// The build value 412 is a number, so `build()` answers nothing instead of converting it to "412".
TEST(QBundle, ReadsTextInfoValuesOnly) {
    const QBundle bundle(
        sys::Bundle(sys::Bundle::InfoDictionary{{"CFBundleShortVersionString", "2.3.1"},
                                                {"CFBundleVersion", 412},
                                                {"CFBundleDisplayName", "Velmora"},
                                                {"CFBundleIdentifier", "com.velmora.app"}},
                    std::nullopt),
        false);
    EXPECT_EQ(bundle.version(), "2.3.1");
    EXPECT_EQ(bundle.build(), std::nullopt);
    EXPECT_EQ(bundle.displayName(), "Velmora");
    EXPECT_EQ(bundle.bundleIdentifier(), "com.velmora.app");
}

// A bundle with no dictionary reads like one with an empty dictionary, so callers need no separate
// check.
TEST(QBundle, ABundleWithoutInfoValuesHasAnEmptyDictionary) {
    const QBundle bundle(sys::Bundle(std::nullopt, std::nullopt), false);
    EXPECT_TRUE(bundle.infoDictionary().empty());
    EXPECT_EQ(bundle.version(), std::nullopt);
    EXPECT_EQ(bundle.build(), std::nullopt);
    EXPECT_EQ(bundle.displayName(), std::nullopt);
    EXPECT_EQ(bundle.bundleIdentifier(), std::nullopt);
}

// Raw values must survive the round trip. Matching respects case, so "AppStore" is unknown, and
// unknown text gives no value instead of a default.
TEST(QBundle, EnvironmentRawValuesAreExact) {
    for (const Environment environment :
         {Environment::debug, Environment::testFlight, Environment::appStore}) {
        EXPECT_EQ(QBundle::environmentFromRawValue(QBundle::rawValue(environment)), environment);
    }
    EXPECT_EQ(QBundle::rawValue(Environment::testFlight), "testFlight");
    EXPECT_EQ(QBundle::environmentFromRawValue("AppStore"), std::nullopt);
    EXPECT_EQ(QBundle::environmentFromRawValue(""), std::nullopt);
}

} // namespace
