/*
 * Checks the app's settings at two levels: decoded alone from a small JSON document, and decoded
 * as part of the backend's whole settings object. Both levels hold the same rule, that the app's
 * keys are all needed while foreign keys do no harm. The second level builds its documents with a
 * helper that puts the app's keys in front of a fixed set of special ones.
 */
#include "Velmora/AppSettings.hpp"
#include "libs/backend/Interface/SetupResponse.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(AppSettings, DecodesTheThreeKeysAndIgnoresOthers) {
    const auto settings = sys::JSONDecoder().decode<AppSettings>(
        R"({"is_torv_legal_enabled":true,"is_wirelet_enabled":false,)"
        R"("wirelet_versioning_file_url":"https://w.example/v.json","__is_baseline__":true})");
    EXPECT_EQ(settings, AppSettings(true, false, "https://w.example/v.json"));
    // Encoding and decoding again must give an equal value, so both directions have to use the
    // same key names.
    EXPECT_EQ(sys::JSONDecoder().decode<AppSettings>(sys::JSONEncoder().encode(settings)),
              settings);
}

TEST(AppSettings, AMissingOrNullKeyFailsTheWholeValue) {
    // In turn: the URL key is absent, a flag is null, and a flag is a string where a boolean is
    // needed. No default stands in for any of them.
    const char* documents[] = {
        R"({"is_torv_legal_enabled":true,"is_wirelet_enabled":false})",
        R"({"is_torv_legal_enabled":true,"is_wirelet_enabled":null,"wirelet_versioning_file_url":"u"})",
        R"({"is_torv_legal_enabled":"yes","is_wirelet_enabled":false,"wirelet_versioning_file_url":"u"})",
    };
    for (const char* document : documents) {
        EXPECT_THROW(sys::JSONDecoder().decode<AppSettings>(document), sys::DecodingError)
            << document;
    }
}

TEST(AppSettings, ValuesDifferingOnlyInTheVersioningURLAreNotEqual) {
    EXPECT_NE(AppSettings(true, true, "a"), AppSettings(true, true, "b"));
}

// The backend's settings object with the app's keys given (or, for one, left out).
std::string backendSettings(const std::string& appKeys) {
    // The app's keys are pasted directly before the first special key, so a non-empty argument
    // must end with a comma or the document is not valid JSON.
    return "{" + appKeys + R"(
        "__terms_of_service_version__": "3", "__terms_of_service_url__": "https://l.example/tos",
        "__terms_of_service_effective_date__": "2024-05-01", "__privacy_policy_version__": "2",
        "__privacy_policy_url__": "https://l.example/pp", "__is_testflight__": false,
        "__is_baseline__": false, "__experiments__": {}, "__encryption_algorithm__": "RSA",
        "__encryption_key_id__": "k", "__encryption_public_key__": "P",
        "__identity__": {"token": "t"}, "is_vorbin_device": false})";
}

TEST(AppSettings, TheBackendSettingsObjectCarriesThemBesideTheSpecialKeys) {
    const auto settings =
        sys::JSONDecoder().decode<kestrin::Settings<AppSettings>>(backendSettings(R"(
        "is_torv_legal_enabled": true, "is_wirelet_enabled": true,
        "wirelet_versioning_file_url": "https://w.example/v.json",)"));
    EXPECT_EQ(settings.appSettings, AppSettings(true, true, "https://w.example/v.json"));
    // One special value is read too, to show that both halves are filled from the same flat
    // object.
    EXPECT_EQ(settings.specialSettings.tosVersion, "3");
    // Every key stays required: a settings document without one fails the setup response.
    EXPECT_THROW(sys::JSONDecoder().decode<kestrin::Settings<AppSettings>>(backendSettings(R"(
        "is_torv_legal_enabled": true, "is_wirelet_enabled": true,)")),
                 sys::DecodingError);
}

} // namespace
} // namespace velmora
