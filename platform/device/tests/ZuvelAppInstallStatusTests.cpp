/*
 * Pins the number the install status reports from the stored version, and from a legacy key when
 * no version is stored: 0 for the same text, 1 when neither is there, 2 for the other cases. The
 * first call to status() settles the answer, so the legacy key has to be named before it.
 */
#include "platform/device/ZuvelAppInstallStatus.hpp"

#include <gtest/gtest.h>

namespace zuvel {
namespace {

TEST(ZuvelAppInstallStatus, ComparesTheStoredVersionAsText) {
    struct Case {
        std::optional<std::string> stored;
        bool legacyValue;
        const char* version;
        int status;
    };
    // Versions are compared for equality, not order: "1.0" against "1.0.0" gives 2, and so does
    // going back from "2.0" to "1.0".
    for (const Case& c :
         {Case{std::nullopt, false, "1.0", 1}, Case{std::nullopt, true, "1.0", 2},
          Case{"1.0", false, "1.0", 0}, Case{"1.2", false, "1.3", 2}, Case{"1.1", false, "1.10", 2},
          Case{"1.0", false, "1.0.0", 2}, Case{"2.0", false, "1.0", 2}}) {
        auto defaults = sys::UserDefaults::inMemory();
        if (c.stored) {
            defaults.set(*c.stored, ZuvelAppInstallStatus::storeKeyPreviousVersion);
        }
        if (c.legacyValue) {
            defaults.set("template", "QuintellURLTemplateStoreKey");
        }
        ZuvelAppInstallStatus status(defaults, c.version);
        status.setupWithNSUserDefaultsKey("QuintellURLTemplateStoreKey");
        EXPECT_EQ(status.status(), c.status) << c.stored.value_or("-") << " → " << c.version;
        // The old version stays readable although the store already holds the current one.
        EXPECT_EQ(status.previousAppVersion(), c.stored);
        EXPECT_EQ(defaults.string(ZuvelAppInstallStatus::storeKeyPreviousVersion), c.version);
    }
}

TEST(ZuvelAppInstallStatus, ALegacyKeyNamedAfterTheFirstQuestionChangesNothing) {
    auto defaults = sys::UserDefaults::inMemory();
    defaults.set("template", "QuintellURLTemplateStoreKey");
    ZuvelAppInstallStatus status(defaults, "1.0");
    EXPECT_EQ(status.status(), 1);
    status.setupWithNSUserDefaultsKey("QuintellURLTemplateStoreKey");
    EXPECT_EQ(status.status(), 1);
}

} // namespace
} // namespace zuvel
