#include "Velmora/AppSettings.hpp"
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
    EXPECT_EQ(sys::JSONDecoder().decode<AppSettings>(sys::JSONEncoder().encode(settings)),
              settings);
}

TEST(AppSettings, AMissingOrNullKeyFailsTheWholeValue) {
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

} // namespace
} // namespace velmora
