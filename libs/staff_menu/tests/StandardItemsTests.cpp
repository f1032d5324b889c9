/*
 * Checks the rows that `StandardItemsProvider` builds: identifiers, state slices, the network
 * inspector and the diagnostics menu. `ProviderFixture` gives the provider fixed identifiers, a
 * recording share function and an inspector that does nothing. A test registers its contributions,
 * asks for the items of a level, unwraps them with `as` and runs their asynchronous loaders and
 * handlers on a test loop. The pasteboard, the device and the live inspector are process-wide, so
 * what a test does to them can be seen by later ones.
 */
#include "libs/staff_menu/Implementation/Screens/ViewContext.hpp"
#include "libs/staff_menu/Implementation/StandardItems/StandardItemsProvider.hpp"
#include "libs/staff_menu/tests/MenuTestSupport.hpp"
#include "system/sdk/inspector/NetworkInspector.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/Pasteboard.hpp"

#include <gtest/gtest.h>

namespace secretmenu {
namespace {

using namespace testing;
using torvportello::Portello::Id;

// The three strings come in the order name, value, label, and a swap would still compile. The
// creation type is the same for all, as no test here looks at it.
Id identifier(std::string name, std::string value, std::string label) {
    return Id{Id::CreationType::notApplicable, std::move(name), std::move(value), std::move(label)};
}

struct ProviderFixture {
    sys::TestMainLoop loop;
    std::vector<std::string> shared;
    StandardItemsProvider provider;

    // The share function below captures `this`, so a copied or moved fixture would leave the
    // provider recording into the old object. The tests keep it as a local and never copy it.
    ProviderFixture() {
        // The map orders its keys by byte value, capitals first, so "IDFA" comes before
        // "keychain_id". The entry `adjust_id` carries its raw name as label, yet the staff list
        // below expects "Adjust ID", so that row's title does not come from this label unchanged.
        provider.ids.portello._allIDs = [] {
            return std::map<std::string, Id>{
                {"keychain_id", identifier("keychain_id", "k-1", "Keychain ID")},
                {"userdefaults_id", identifier("userdefaults_id", "u-1", "User Defaults ID")},
                {"IDFA", identifier("IDFA", "idfa-1", "IDFA")},
                {"adjust_id", identifier("adjust_id", "a-1", "adjust_id")},
            };
        };
        provider.ids.presentShareController = [this](const std::string& text) {
            shared.push_back(text);
        };
        provider.networkInspector.inspector = NetworkInspectorWitness::noop();
    }
    // Builds the level's item and loads its rows anew on each call, so a test must register its
    // contributions before it calls this.
    std::vector<SecretMenuItem> rows(AccessLevel level) {
        return run(loop, as<SecretMenuItem::Menu>(provider.universalItem(level)).items());
    }
    // The item must be an action whose handler returns an alert, because the optional result is
    // dereferenced without a check.
    SecretMenuAlert tap(const SecretMenuItem& item) {
        return *run(loop, as<SecretMenuItem::Action>(item).action());
    }
};

// The regular level leaves out "Adjust ID", "User Defaults ID" and the contributed "Staff ID"; the
// `vorbin` level shows these along with the regular rows. "Missing" appears in neither list
// because its provider returns no value. "All IDs" is kept out of the sorting: by its letters it
// would come before "Backend ID".
TEST(StandardItems, IdentifiersPerLevelSortedWithAllIDsLast) {
    ProviderFixture fixture;
    // Each inner pair of braces is a contribution list of its own, so the rows are also shown to
    // be merged and sorted across lists.
    fixture.provider.registerContributions({
        {SecretMenuStandardItem::ID{AccessLevel::regular, "Backend ID",
                                    [] { return std::optional<std::string>("b-1"); }}},
        {SecretMenuStandardItem::ID{AccessLevel::vorbin, "Staff ID",
                                    [] { return std::optional<std::string>("s-1"); }}},
        {SecretMenuStandardItem::ID{AccessLevel::regular, "Missing",
                                    [] { return std::optional<std::string>(); }}},
    });
    EXPECT_EQ(fixture.provider.universalItem(AccessLevel::regular).content()->displayTitle(),
              "🆔 IDs");
    EXPECT_EQ(titles(fixture.rows(AccessLevel::regular)),
              (std::vector<std::string>{"Backend ID", "IDFA", "Keychain ID", "All IDs"}));
    EXPECT_EQ(titles(fixture.rows(AccessLevel::vorbin)),
              (std::vector<std::string>{"Adjust ID", "Backend ID", "IDFA", "Keychain ID",
                                        "Staff ID", "User Defaults ID", "All IDs"}));
}

TEST(StandardItems, IdentifierAlertsCopyAndShareLabelAndValue) {
    ProviderFixture fixture;
    const auto rows = fixture.rows(AccessLevel::regular);
    // With nothing contributed the regular rows are "IDFA", "Keychain ID" and "All IDs", so index
    // 0 is the IDFA row. Its first action copies and its second one shares, both in the form
    // "label: value".
    const SecretMenuAlert one = fixture.tap(rows[0]);
    EXPECT_EQ(one.title, "IDFA");
    EXPECT_EQ(one.message, "idfa-1");
    ASSERT_EQ(one.actions.size(), 3u);
    one.actions[0].handler({});
    EXPECT_EQ(sys::ui::Pasteboard::general().string(), "IDFA: idfa-1");

    // For several identifiers the labels move into the title, one per line, and the message is
    // absent. The shared text has a "label: value" line for each.
    const SecretMenuAlert all = fixture.tap(rows.back());
    EXPECT_EQ(all.title, "IDFA\nKeychain ID");
    EXPECT_EQ(all.message, std::nullopt);
    all.actions[1].handler({});
    EXPECT_EQ(fixture.shared, std::vector<std::string>{"IDFA: idfa-1\nKeychain ID: k-1"});

    // An empty list still yields an alert with a message and a working copy action. The copy
    // replaces the "IDFA: idfa-1" left on the pasteboard above.
    const auto empty = fixture.provider.ids.alert({});
    EXPECT_EQ(empty.title, "");
    EXPECT_EQ(empty.message, "");
    empty.actions[0].handler({});
    EXPECT_EQ(sys::ui::Pasteboard::general().string(), "");
}

// Rows are compared by character code, so "Zeta" (Z is 90) comes before "alpha" (a is 97). The
// combined alert is not sorted and keeps the order of registration.
TEST(StandardItems, IdentifierLabelsSortCaseSensitively) {
    ProviderFixture fixture;
    // Without the fixture's own identifiers, the two contributed labels are all there is to sort.
    fixture.provider.ids.portello._allIDs = [] { return std::map<std::string, Id>{}; };
    fixture.provider.registerContributions({
        {SecretMenuStandardItem::ID{AccessLevel::regular, "alpha",
                                    [] { return std::optional<std::string>("a"); }}},
        {SecretMenuStandardItem::ID{AccessLevel::regular, "Zeta",
                                    [] { return std::optional<std::string>("z"); }}},
    });
    const auto rows = fixture.rows(AccessLevel::regular);
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"Zeta", "alpha", "All IDs"}));
    EXPECT_EQ(fixture.tap(rows.back()).title, "alpha\nZeta") << "all of them in gathered order";
}

// Two slices with the same name both stay in the list, so a name is not a unique key here.
TEST(StandardItems, StateSlicesAndTheInspectorSwitch) {
    ProviderFixture fixture;
    int reads = 0;
    fixture.provider.registerContributions(
        {{SecretMenuStandardItem::State{"Kestrin",
                                        [&] {
                                            ++reads;
                                            return ExploredValue(1);
                                        }}},
         {SecretMenuStandardItem::State{"Kestrin", [] { return ExploredValue(2); }}}});
    bool started = false;
    int shown = 0;
    // The four functions are given by position: start, stop, show and the started query. The first
    // three have the same shape, so swapping them would compile and only show up in the behaviour.
    fixture.provider.networkInspector.inspector = {[&] { started = true; },
                                                   [&] { started = false; }, [&] { ++shown; },
                                                   [&] { return started; }};
    const auto staff = fixture.provider.vorbinItems();
    EXPECT_EQ(titles(staff),
              (std::vector<std::string>{"State Explorer", "Network Inspector", "Lurkwell"}));
    EXPECT_EQ(staff[1].content()->subtitleProvider(),
              "Network requests can be slowed down when this is enabled");

    const auto slices = run(fixture.loop, as<SecretMenuItem::Menu>(staff[0]).items());
    EXPECT_EQ(titles(slices), (std::vector<std::string>{"Kestrin", "Kestrin"}));
    EXPECT_EQ(reads, 1) << "read when the list is asked for";

    // The second row's enabled flag is worked out when the rows are loaded. That is why the list
    // is loaded again after the switch: the rows from the first load would still say disabled.
    auto inspector = run(fixture.loop, as<SecretMenuItem::Menu>(staff[1]).items());
    EXPECT_FALSE(as<SecretMenuItem::Action>(inspector[1]).isEnabled);
    // The inspector is stopped and the handler is given false, yet it starts. The handler goes by
    // the current state and ignores its argument.
    run(fixture.loop, as<SecretMenuItem::Toggle>(inspector[0]).onSelect(false));
    EXPECT_TRUE(started) << "the switch flips whatever value it is given";
    inspector = run(fixture.loop, as<SecretMenuItem::Menu>(staff[1]).items());
    EXPECT_TRUE(as<SecretMenuItem::Action>(inspector[1]).isEnabled);
    run(fixture.loop, as<SecretMenuItem::Action>(inspector[1]).action());
    EXPECT_EQ(shown, 1);
}

// This works on the real shared inspector and not on a replacement, so it ends by stopping it;
// otherwise it would stay started for the tests that follow.
TEST(StandardItems, TheLiveInspectorSwitchesTheShakeGestureOffWhenStarting) {
    auto& inspector = sys::sdk::NetworkInspector::shared();
    const NetworkInspectorWitness live = NetworkInspectorWitness::live();
    live.start();
    EXPECT_TRUE(inspector.isStarted());
    EXPECT_FALSE(inspector.isShakeGestureEnabled());
    live.stop();
    EXPECT_FALSE(live.isStarted());
}

TEST(StandardItems, TheDiagnosticsMenuAndItsCustomEventForm) {
    ProviderFixture fixture;
    std::vector<lurkwell::DebugEvent> events;
    int userIDShown = 0;
    lurkwell::Lurkwell base = lurkwell::Lurkwell::noop();
    // The replaced functions are set before `pullback` derives the instance that the menu is built
    // on. One formatter returns text and the other nothing, to cover both the shown text and the
    // "N/A" in its place.
    base.track = [&](const lurkwell::DebugEvent& event, const std::string&, const std::string&,
                     std::uint64_t) { events.push_back(event); };
    base.secretMenuHelpers.presentUserID = [&] { ++userIDShown; };
    base.secretMenuHelpers.userInfoFormatted = [] { return std::string("👉 isVorbin: true"); };
    base.secretMenuHelpers.setupResponseFormatted = [] { return std::optional<std::string>(); };
    const SecretMenuItem menu =
        LurkwellItems{base.pullback(std::vector<std::string>{"secret_menu"})}.menuItem();
    EXPECT_EQ(menu.content()->displayTitle(), "🕸️ Lurkwell");
    const auto items = run(fixture.loop, as<SecretMenuItem::Menu>(menu).items());
    EXPECT_EQ(titles(items), (std::vector<std::string>{"Show User ID", "Send custom event",
                                                       "User Info", "Setup Response"}));
    run(fixture.loop, as<SecretMenuItem::Action>(items[0]).action());
    EXPECT_EQ(userIDShown, 1);
    // Loads a section and reads its first view as a string. An empty section or a view of another
    // type throws, which fails the test.
    const auto text = [&](const SecretMenuItem& section) {
        const auto views = run(fixture.loop, as<SecretMenuItem::Section>(section).items());
        return std::any_cast<std::string>(as<SecretMenuItem::CustomView>(views.at(0)).view());
    };
    EXPECT_EQ(text(items[2]), "👉 isVorbin: true");
    EXPECT_EQ(text(items[3]), "N/A");

    const auto forms = run(fixture.loop, as<SecretMenuItem::Menu>(items[1]).items());
    ASSERT_EQ(forms.size(), 1u) << "the form opens directly";
    const AnyView form = as<SecretMenuItem::CustomView>(forms[0]).view();
    // The pointer form of `any_cast` gives null on a type mismatch instead of throwing, so a wrong
    // type is reported with the message below.
    EXPECT_NE(std::any_cast<ContextView>(&form), nullptr)
        << "the form keeps its state where the menu draws it";

    // Systems before 15 get a message instead of the form.
    auto& device = sys::ui::Device::current();
    // The device is shared, so its version is saved here and put back as soon as the form has been
    // drawn, before the results are compared.
    const std::string version = device.systemVersion();
    device.setSystemVersion("14.8");
    const ViewContext context{std::make_shared<ViewStateStore>(), "screen", "", "", {}};
    // The form value was created under the original version and still yields the message, so the
    // version is checked when the form is drawn and not when it is made.
    const auto older = (*std::any_cast<ContextView>(&form))(context);
    device.setSystemVersion(version);
    EXPECT_EQ(older.kind(), sys::ui::declarative::ViewValue::Kind::text);
    EXPECT_EQ(older.string(), "This feature only supports iOS 15+");
}

} // namespace
} // namespace secretmenu
