/*
 * Runs the encrypt and check commands on real files, and holds the shipped configuration source to
 * rules about its ads. The fixture points TMPDIR at a folder of its own, so a test can see whether
 * a command left scratch files behind. The tests of the shipped source parse its JSON directly and
 * walk it recursively, counting what they match so that a walk that finds nothing fails instead of
 * passing.
 */
#include "system/testing/ScopedEnvironmentVariable.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "tools/ad_service/AdService.hpp"
#include "tools/platforms/PlatformsConfigCommands.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using tools::platforms::checkConfiguration;
using tools::platforms::encryptConfiguration;

// Being at namespace scope, the key can be used without a capture, which lets the lambdas in the
// table of failures convert to plain function pointers.
const std::string key(16, 'k');

class PlatformsConfigCommandsTest : public ::testing::Test {
protected:
    // The commands' own scratch folders go into a temporary folder of the test's own, so that
    // what they leave behind can be seen.
    sys::testing::TemporaryFolder folder{"platforms-config-test"};
    sys::testing::TemporaryFolder scratch{"platforms-config-scratch"};
    // Members are initialised in the order declared, so both folders are made before TMPDIR
    // changes, and this one is destroyed before the folder it names.
    sys::testing::ScopedEnvironmentVariable temporary{"TMPDIR", scratch.path().c_str()};
    std::ostringstream report;
    std::ostringstream errors;

    bool scratchIsEmpty() const { return fs::is_empty(scratch.path()); }
};

TEST_F(PlatformsConfigCommandsTest, TheShippedSourceEncryptsAndChecks) {
    const fs::path output = folder.path() / "TilvPlatformsConfig";
    EXPECT_EQ(encryptConfiguration(PLATFORMS_CONFIG_SOURCE, output, key, report, errors), 0)
        << errors.str();
    EXPECT_EQ(checkConfiguration(output, key, report, errors), 0) << errors.str();
    // The wrong key is as long as the right one, 16 characters, so the failure comes from its
    // content and not from its length.
    EXPECT_EQ(checkConfiguration(output, std::string(16, 'x'), report, errors), 1);
    EXPECT_TRUE(scratchIsEmpty());
}

// The store build's ads sections leave the ad SDKs out of test mode (development builds may
// turn it on).
TEST(ShippedPlatformsConfigTest, NoStoreAdsSectionTurnsTestModeOn) {
    std::ifstream source(PLATFORMS_CONFIG_SOURCE);
    const auto json = nlohmann::json::parse(source);
    int sections = 0;
    // A std::function, captured by reference, so that the lambda can call itself.
    const std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& node) {
        if (!node.is_object()) {
            return;
        }
        for (const auto& [name, value] : node.items()) {
            if (name == "ads_v2") {
                ++sections;
                // Missing settings or a missing test_mode count as off: {"settings": {}} passes,
                // while {"settings": {"test_mode": true}} fails.
                EXPECT_FALSE(
                    value.value("settings", nlohmann::json::object()).value("test_mode", false));
            }
            visit(value);
        }
    };
    for (const auto& [part, environments] : json.items()) {
        // A part without an appstore environment gives an empty object, which the walk passes
        // through without counting anything.
        visit(environments.value("appstore", nlohmann::json::object()));
    }
    EXPECT_GT(sections, 0);
}

TEST(ShippedPlatformsConfigTest, TheLocalAdServerServesEveryAdUnitItNames) {
    std::ifstream source(PLATFORMS_CONFIG_SOURCE);
    const auto json = nlohmann::json::parse(source);
    const auto served = tools::AdService::defaultConfiguration().at("units");
    int units = 0;
    const std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& node) {
        if (node.is_string()) {
            const auto text = node.get<std::string>();
            // Only names that end in _UNIT_ID and have no _SLOT_ in them are looked up: A_UNIT_ID
            // must be served, A_SLOT_1_UNIT_ID is passed over.
            const bool adUnit =
                text.ends_with("_UNIT_ID") && text.find("_SLOT_") == std::string::npos;
            if (adUnit) {
                ++units;
                EXPECT_TRUE(served.contains(text)) << text;
            }
        }
        // Iterating a JSON object yields its values, so object keys are not tested as ad units;
        // arrays are walked too.
        if (node.is_structured()) {
            for (const auto& child : node) {
                visit(child);
            }
        }
    };
    visit(json);
    EXPECT_GT(units, 0);
}

TEST_F(PlatformsConfigCommandsTest, MissingFilesAndFoldersFailWithAMessageAndLeaveNothing) {
    const fs::path missing = folder.path() / "missing.json";
    const fs::path written = folder.path() / "out";
    const struct {
        const char* name;
        // One signature for both commands, so that the loop can run every case alike; a case
        // ignores the parameters it has no use for.
        int (*run)(const fs::path& given, const fs::path& output, std::ostream& report,
                   std::ostream& errors);
        fs::path given;
    } cases[] = {
        {"check a missing file",
         [](const fs::path& given, const fs::path&, std::ostream& out, std::ostream& err) {
             return checkConfiguration(given, key, out, err);
         },
         missing},
        {"check a folder",
         [](const fs::path& given, const fs::path&, std::ostream& out, std::ostream& err) {
             return checkConfiguration(given, key, out, err);
         },
         folder.path()},
        {"encrypt a missing source",
         [](const fs::path& given, const fs::path& output, std::ostream& out, std::ostream& err) {
             return encryptConfiguration(given, output, key, out, err);
         },
         missing},
        {"encrypt a folder",
         [](const fs::path& given, const fs::path& output, std::ostream& out, std::ostream& err) {
             return encryptConfiguration(given, output, key, out, err);
         },
         folder.path()},
        {"encrypt into a folder",
         [](const fs::path&, const fs::path&, std::ostream& out, std::ostream& err) {
             // The temporary folder is the fixture's scratch folder, through TMPDIR. The source
             // itself is good, so this case gets past decoding and encrypting and fails on opening
             // a folder as the output file.
             return encryptConfiguration(PLATFORMS_CONFIG_SOURCE, fs::temp_directory_path(), key,
                                         out, err);
         },
         {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The stream is shared by the cases, so it is emptied first; otherwise an earlier message
        // would satisfy the check that this case printed one.
        errors.str("");
        EXPECT_EQ(each.run(each.given, written, report, errors), 1);
        EXPECT_FALSE(errors.str().empty());
        EXPECT_TRUE(scratchIsEmpty());
        // The encrypt cases given this path stop at reading their source, before the output would
        // be created.
        EXPECT_FALSE(fs::exists(written));
    }
}

} // namespace
