#include "libs/backend/Implementation/SecretMenu/SecretMenuRegistration.hpp"
#include "libs/backend/tests/ScriptedKestrin.hpp"
#include "libs/backend/tests/SecretMenuTestSupport.hpp"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using namespace testing;
using secretmenu::AccessLevel;
using secretmenu::SecretMenuItem;
using secretmenu::SecretMenuStandardItem;

struct RegisteredMenu {
    std::vector<std::pair<AccessLevel, std::vector<SecretMenuItem>>> items;
    std::vector<SecretMenuStandardItem> standardItems;

    secretmenu::SecretMenu client() {
        secretmenu::SecretMenu menu = secretmenu::SecretMenu::noop();
        menu._registerItems = [this](AccessLevel level, const auto& provider) {
            items.emplace_back(level, provider());
        };
        menu._registerStandardItems = [this](const auto& provider) {
            const auto added = provider();
            standardItems.insert(standardItems.end(), added.begin(), added.end());
        };
        return menu;
    }
};

TEST(SecretMenuRegistration, FourStaffItemsInOrderAndTwoStandardItems) {
    StaffToolsFixture fixture;
    RegisteredMenu menu;
    registerSecretMenuItems(scriptedKestrin(std::make_shared<Script>(), {}), menu.client(),
                            CleanupParameters{}, BackendEndpoint{"https://p", {}, {}},
                            fixture.lurkwell(), fixture.stateManager);
    ASSERT_EQ(menu.items.size(), 1u);
    EXPECT_EQ(menu.items[0].first, AccessLevel::vorbin);
    EXPECT_EQ(titles(menu.items[0].second),
              (std::vector<std::string>{"🫧 Clean app", "🧼 Clean Storage", "🧪 Experiments",
                                        "🌏 Backend Endpoint"}));

    ASSERT_EQ(menu.standardItems.size(), 2u);
    const auto& backendID = std::get<SecretMenuStandardItem::ID>(menu.standardItems[0].kind);
    EXPECT_EQ(backendID.accessLevel, AccessLevel::regular);
    EXPECT_EQ(backendID.name, "Backend ID");
    EXPECT_EQ(backendID.id(), std::nullopt) << "no setup response cached yet";

    const auto& state = std::get<SecretMenuStandardItem::State>(menu.standardItems[1].kind);
    EXPECT_EQ(state.name, "Kestrin");
    fixture.stateManager->setBackendEndpointOverride(
        BackendEndpointOverride(BackendEndpointOverride::Kind::custom, "https://mine"));
    const auto fields = state.object().fields();
    ASSERT_TRUE(fields.has_value());
    ASSERT_EQ(fields->size(), 2u);
    EXPECT_EQ((*fields)[0].label, "cachedSetupResponse");
    EXPECT_EQ((*fields)[0].value.debugDescription(), "nil");
    EXPECT_EQ((*fields)[1].label, "backendEndpointOverride");
    EXPECT_EQ((*fields)[1].value.debugDescription(), "Optional(Custom(https://mine))")
        << "read when explored, not at registration";
}

} // namespace
} // namespace kestrin
