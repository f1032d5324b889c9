#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/declarative/HostingController.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/Typing.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace sys::ui::declarative {
namespace {

using namespace sys::ui::testing;
using V = ViewValue;

// A model shared by screens, as an environment object would be.
class Settings : public ObservableObject {
public:
    int saves() const { return saves_; }
    void save() {
        sendWillChange();
        ++saves_;
    }

private:
    int saves_ = 0;
};

class HostingControllerTests : public ::testing::Test {
protected:
    void show(const std::shared_ptr<HostingController>& host) {
        window = make<Window>(Rect{{0, 0}, {300, 500}});
        window->setWindowSafeAreaInsets(EdgeInsets{});
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        pump();
    }
    void TearDown() override { Application::shared().removeAllWindows(); }

    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
};

TEST_F(HostingControllerTests, StateChangesBuildTheScreenAgainOnce) {
    State<int> count(0);
    State<std::string> name;
    State<bool> loud(false);
    auto settings = std::make_shared<Settings>();
    std::vector<std::string> appeared;
    auto host = make<HostingController>([=, &appeared] {
        const std::string greeting =
            (name.get().empty() ? std::string("Hello") : "Hello, " + name.get()) +
            (loud.get() ? "!" : ".");
        return V::vstack({
                             V::text(greeting).accessibilityIdentifier("greeting"),
                             V::text("Tapped " + std::to_string(count.get()) + " times, saved " +
                                     std::to_string(settings->saves())),
                             V::textField("Name", name.binding()).accessibilityIdentifier("name"),
                             V::toggle("Loud", loud.binding()).accessibilityIdentifier("loud"),
                             V::hstack({V::button("Tap", [count] { count.set(count.get() + 1); }),
                                        V::spacer(),
                                        V::button("Save", [settings] { settings->save(); })}),
                             V::spacer(),
                         })
            .padding()
            .onAppear([&appeared] { appeared.push_back("screen"); });
    });
    host->observe(count);
    host->observe(name);
    host->observe(loud);
    host->observe(*settings);
    show(host);
    EXPECT_EQ(appeared, (std::vector<std::string>{"screen"}));
    const std::size_t builds = host->updateCount();

    ASSERT_TRUE(tap(*findViewWithText(window, "Tap")));
    ASSERT_TRUE(tap(*findViewWithText(window, "Tap")));
    ASSERT_TRUE(tap(*findViewWithText(window, "Save")));
    EXPECT_NE(findViewWithText(window, "Tapped 2 times, saved 1"), nullptr) << viewTree(*window);
    ASSERT_TRUE(typeText(*findView(window, "name"), "Ada"));
    EXPECT_EQ(name.get(), "Ada");
    ASSERT_TRUE(tap(*findView(window, "loud")));
    EXPECT_TRUE(loud.get());
    auto greeting = find<Label>(window, "greeting");
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->text(), "Hello, Ada!");
    EXPECT_EQ(find<TextField>(window, "name")->text(), "Ada");
    EXPECT_TRUE(find<Switch>(window, "loud")->isOn());

    // Typing three characters is three changes in one turn of the loop: one build.
    EXPECT_EQ(host->updateCount(), builds + 3 + 1 + 1);
    EXPECT_EQ(appeared.size(), 1u) << "the screen stayed on";

    // The screen draws through the same renderer: the greeting's label has ink.
    const Image picture = render(*window, 1);
    const Rect frame = greeting->convert(greeting->bounds(), window.get());
    bool ink = false;
    for (int x = static_cast<int>(frame.minX()); x < static_cast<int>(frame.minX() + frame.width());
         ++x) {
        const auto y = static_cast<std::size_t>(frame.midY());
        ink = ink || picture.pixels()[(y * 300 + static_cast<std::size_t>(x)) * 4 + 3] > 0;
    }
    EXPECT_TRUE(ink);
}

TEST_F(HostingControllerTests, ListsSectionsAndAlerts) {
    State<bool> confirming(false);
    State<std::vector<std::string>> items(std::vector<std::string>{"One", "Two"});
    auto host = make<HostingController>([=] {
        std::vector<V> rows;
        for (const std::string& item : items.get()) {
            rows.push_back(V::text(item));
        }
        return V::form(
                   {
                       V::section("Items", rows),
                       V::section("Danger", {V::button("Delete all",
                                                       [confirming] { confirming.set(true); })}),
                   })
            .alert(AlertValue{
                "Delete everything?",
                std::nullopt,
                confirming.binding(),
                {{"Cancel", AlertActionStyle::cancel, {}},
                 {"Delete", AlertActionStyle::destructive, [items] { items.set({}); }}}});
    });
    host->observe(confirming);
    host->observe(items);
    show(host);

    const auto two = findViewWithText(window, "Two");
    const auto one = findViewWithText(window, "One");
    ASSERT_NE(two, nullptr);
    EXPECT_GE(two->frame().minY() - one->frame().minY(), 44);
    EXPECT_EQ(presentedAlert(*window), nullptr);

    ASSERT_TRUE(tap(*findViewWithText(window, "Delete all")));
    ASSERT_NE(presentedAlert(*window), nullptr);
    EXPECT_EQ(presentedAlert(*window)->alertTitle(), "Delete everything?");
    EXPECT_TRUE(chooseAlertAction(*window, "Cancel"));
    EXPECT_FALSE(confirming.get());
    EXPECT_EQ(presentedAlert(*window), nullptr);
    EXPECT_NE(findViewWithText(window, "One"), nullptr);

    ASSERT_TRUE(tap(*findViewWithText(window, "Delete all")));
    EXPECT_TRUE(chooseAlertAction(*window, "Delete"));
    EXPECT_EQ(findViewWithText(window, "One"), nullptr);
    EXPECT_EQ(presentedAlert(*window), nullptr);
}

} // namespace
} // namespace sys::ui::declarative
