/*
 * Shows whole screens built from ViewValue trees through a HostingController and checks what
 * results: texts, frames, rendered pixels, build counts, alerts and pushed controllers. Where a
 * screen depends on state, the build closure gets copies of it and the host is told to observe
 * what should cause a new build. Taps, typing or direct sets then change that state, and the test
 * looks at the views that come out. After a direct set the tests pump the loop before checking the
 * views, since a build does not happen inside the set itself.
 */
#include "system/publishers/PassthroughSubject.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TableView.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/declarative/HostingController.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/Typing.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace sys::ui::declarative {
namespace {

using namespace sys::ui::testing;
using V = ViewValue;

// A model shared by screens, as an environment object would be.
class Settings : public ObservableObject {
public:
    int saves() const { return saves_; }
    void save() {
        // Goes out before the count rises, so a build made inside this call would still show the
        // old number. The build has to come later to show the new one.
        sendWillChange();
        ++saves_;
    }

private:
    int saves_ = 0;
};

class HostingControllerTests : public ::testing::Test {
protected:
    // A second call in the same test puts a new window in the member and gives up the fixture's
    // hold on the earlier one; that window is removed from the application in TearDown() at the
    // latest.
    void show(const std::shared_ptr<ViewController>& host) {
        window = make<Window>(Rect{{0, 0}, {300, 500}});
        window->setWindowSafeAreaInsets(EdgeInsets{});
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        pump();
    }
    void TearDown() override { Application::shared().removeAllWindows(); }

    // Declared first and so destroyed last, after the window and whatever it still holds.
    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
};

TEST_F(HostingControllerTests, StateChangesBuildTheScreenAgainOnce) {
    State<int> count(0);
    State<std::string> name;
    State<bool> loud(false);
    auto settings = std::make_shared<Settings>();
    std::vector<std::string> appeared;
    // States and the settings pointer are copied in, and the copies share their values with the
    // test's own, which is why name.get() and loud.get() below see what the bindings wrote.
    // appeared is a reference because the test reads the vector itself.
    auto host = make<HostingController>([=, &appeared] {
        // An empty name and loud off give "Hello."; Ada and loud on give "Hello, Ada!", the text
        // expected at the end.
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
    // The closure reads settings directly and not through an environment reader, so the host has
    // to be told to follow it, or the saved count would not be refreshed.
    host->observe(*settings);
    show(host);
    EXPECT_EQ(appeared, (std::vector<std::string>{"screen"}));
    // Taken after the first showing, so later counts cover just the interactions: three button
    // taps, one run of typing and one switch make five more builds.
    const std::size_t builds = host->updateCount();

    ASSERT_TRUE(tap(*findViewWithText(window, "Tap")));
    ASSERT_TRUE(tap(*findViewWithText(window, "Tap")));
    ASSERT_TRUE(tap(*findViewWithText(window, "Save")));
    // No pump is needed here: by the time tap() returns, the change has been built into the
    // screen.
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
    // Converted to window coordinates because the picture is of the whole window; at scale 1 a
    // point is one pixel.
    const Rect frame = greeting->convert(greeting->bounds(), window.get());
    bool ink = false;
    for (int x = static_cast<int>(frame.minX()); x < static_cast<int>(frame.minX() + frame.width());
         ++x) {
        const auto y = static_cast<std::size_t>(frame.midY());
        // A pixel takes four bytes and a row 300 pixels, and the fourth byte is tested. For x 10
        // and y 20 the index is (20 * 300 + 10) * 4 + 3 = 24043. The scan runs along the label's
        // middle line, where the letters are crossed.
        ink = ink || picture.pixels()[(y * 300 + static_cast<std::size_t>(x)) * 4 + 3] > 0;
    }
    EXPECT_TRUE(ink);
}

TEST_F(HostingControllerTests, ListsSectionsAndAlerts) {
    State<bool> confirming(false);
    State<std::vector<std::string>> items(std::vector<std::string>{"One", "Two"});
    auto host = make<HostingController>([=] {
        std::vector<V> rows;
        // The rows come from the state at build time, so emptying items through the alert's Delete
        // action takes them off the screen at the next build.
        for (const std::string& item : items.get()) {
            rows.push_back(V::text(item));
        }
        return V::form({
                           V::section("Items", rows).font(Font::boldSystemFont(13)),
                           // A section an environment reader builds lays out as a section.
                           V::environmentReader([confirming](const Environment&) {
                               return V::section("Danger", {V::button("Delete all", [confirming] {
                                                     // Setting the flag is all the button does. The alert
                                                     // is bound to the same flag, so the build that
                                                     // follows presents it.
                                                     confirming.set(true);
                                                 })});
                           }),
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
    EXPECT_EQ(std::static_pointer_cast<Label>(findViewWithText(window, "Items"))->font(),
              Font::boldSystemFont(13))
        << "a section's font is its header's";
    ASSERT_NE(two, nullptr);
    // Neighbouring rows start at least 44 apart, however low their text is.
    EXPECT_GE(two->frame().minY() - one->frame().minY(), 44);
    const auto deleteAll = findViewWithText(window, "Delete all");
    // Compared in window coordinates because the button and the text belong to different sections.
    // Equal left edges show that the section from the reader is laid out like the one written
    // directly.
    EXPECT_EQ(deleteAll->convert(deleteAll->bounds(), window.get()).minX(),
              one->convert(one->bounds(), window.get()).minX());
    EXPECT_EQ(presentedAlert(*window), nullptr);

    ASSERT_TRUE(tap(*findViewWithText(window, "Delete all")));
    ASSERT_NE(presentedAlert(*window), nullptr);
    EXPECT_EQ(presentedAlert(*window)->alertTitle(), "Delete everything?");
    EXPECT_TRUE(chooseAlertAction(*window, "Cancel"));
    // Cancel has an empty action, so the flag was put back to false by closing the alert, through
    // the binding.
    EXPECT_FALSE(confirming.get());
    EXPECT_EQ(presentedAlert(*window), nullptr);
    EXPECT_NE(findViewWithText(window, "One"), nullptr);

    ASSERT_TRUE(tap(*findViewWithText(window, "Delete all")));
    EXPECT_TRUE(chooseAlertAction(*window, "Delete"));
    // Delete empties items, and the alert closes as well, though its action does not touch the
    // flag.
    EXPECT_EQ(findViewWithText(window, "One"), nullptr);
    EXPECT_EQ(presentedAlert(*window), nullptr);
}

// A section without a title keeps only the gap between grouped sections above its rows; a titled
// one the room of its header. Each section is measured as it is laid out.
TEST_F(HostingControllerTests, AnUntitledSectionTakesOnlyTheGroupedGapAboveItsRows) {
    auto host = make<HostingController>([] {
        return V::list({V::section("", {V::text("Pinned")}).accessibilityIdentifier("untitled"),
                        V::section("Items", {V::text("One")}).accessibilityIdentifier("titled")});
    });
    show(host);
    // A text that is not found gives an empty Rect, so the comparisons below fail with numbers
    // instead of a null pointer being followed.
    const auto at = [&](std::string_view text) {
        const auto view = findViewWithText(window, text);
        return view ? view->convert(view->bounds(), window.get()) : Rect{};
    };
    const auto untitled = findView(window, "untitled");
    const auto titled = findView(window, "titled");
    ASSERT_TRUE(untitled && titled);
    const double gap = TableView::groupedUntitledSupplementaryHeight;
    const double header = TableView::groupedTitledSupplementaryHeight;
    // A row is 44 high with its text centred, so the text's middle is 22 below the row's top.
    // show() sets the insets to zero, so the list's offsets can be compared with window
    // coordinates directly.
    EXPECT_NEAR(at("Pinned").midY(), gap + 22, 0.01) << "the row under the grouped gap";
    EXPECT_NEAR(untitled->frame().height(), gap + 44, 0.01);
    EXPECT_NEAR(titled->frame().minY(), untitled->frame().maxY(), 0.01);
    // The titled section starts at gap + 44, right after the untitled one, and its header text
    // begins 14 below that.
    EXPECT_NEAR(at("Items").minY(), gap + 44 + 14, 0.01);
    // From the top down: the gap, Pinned's 44, the header, then half of One's own row.
    EXPECT_NEAR(at("One").midY(), gap + 44 + header + 22, 0.01);
    EXPECT_NEAR(titled->frame().height(), header + 44, 0.01);
}

TEST_F(HostingControllerTests, FormRowsStandOnCardsPartedByHairlinesOverOneBackground) {
    auto host = make<HostingController>([] {
        return V::form({
            V::section("Puzzles", {V::text("Daily"), V::text("Archive"), V::text("Stats")}),
            V::section("Account", {V::button("Sign out", [] {})}),
        });
    });
    // Built here rather than with show() because the test needs insets: 47 at the top and 34 at
    // the bottom, to see that the background reaches under them.
    window = make<Window>(Rect{{0, 0}, {300, 600}});
    window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    pump();
    const auto at = [&](std::string_view text) {
        const auto view = findViewWithText(window, text);
        return view ? view->convert(view->bounds(), window.get()) : Rect{};
    };
    const Rect daily = at("Daily");
    const Rect stats = at("Stats");
    EXPECT_EQ(daily.minX(), 32) << "a row stands 16 in on a card 16 in";
    EXPECT_EQ(at("Puzzles").minX(), daily.minX()) << "the header in line with the rows";
    EXPECT_EQ(at("Sign out").minX(), daily.minX());

    constexpr double scale = 3;
    const Image picture = render(*window, scale);
    // Takes points and returns the first byte of the pixel there. At scale 3 the point (150, 10)
    // is pixel (450, 30); in a picture 900 pixels wide its byte index is (30 * 900 + 450) * 4 =
    // 109800.
    const auto red = [&](double x, double y) {
        const auto px = static_cast<std::size_t>(x * scale);
        const auto py = static_cast<std::size_t>(y * scale);
        return static_cast<int>(picture.pixels()[(py * picture.pixelWidth() + px) * 4]);
    };
    // The reference grey is taken at y 590, inside the bottom inset and clear of the cards.
    const int grouped = red(150, 600 - 10);
    EXPECT_EQ(red(150, 10), grouped) << "the form's grey runs under the top bar's area";
    // The card begins at x 16, so x 8 lies to its left.
    EXPECT_EQ(red(8, daily.midY()), grouped) << "beside the card";
    // Makes sure the grey can be told from the card's white; otherwise the comparisons around it
    // would prove nothing.
    EXPECT_LT(grouped, 250);
    // x 20 is on the card, which begins at 16, but before the text at 32, so no letter can colour
    // the sample.
    EXPECT_EQ(red(20, daily.midY()), 255) << "the card is white";
    // Rows are 44 high around their text; the hairline is the last pixel of a row.
    const double lastPixel = 22 - 0.5 / scale;
    // lastPixel is 22 - 0.5 / 3, about 21.83: from the row's middle down to the centre of its last
    // pixel line. Adding the full 22 would land on the next row.
    EXPECT_LT(red(150, daily.midY() + lastPixel), 230) << "a hairline under a row";
    EXPECT_EQ(red(20, daily.midY() + lastPixel), 255) << "the hairline starts at the text";
    // Stats ends its section, so the same spot that holds a line under Daily is plain card here.
    EXPECT_EQ(red(150, stats.midY() + lastPixel), 255) << "none under a section's last row";
}

TEST_F(HostingControllerTests, NavigationLinksPushScreensThatFollowTheState) {
    State<int> level(1);
    auto host = make<HostingController>([=] {
        return V::list({
            V::text("Level " + std::to_string(level.get())),
            V::navigationLink("Details",
                              [level] {
                                  // The closure reads level when the pushed screen is built, not
                                  // when the link is made, so that screen can show later values
                                  // too.
                                  return V::vstack(
                                      {V::text("Details of level " + std::to_string(level.get())),
                                       V::button("Next level",
                                                 [level] { level.set(level.get() + 1); })});
                              }),
        });
    });
    // Just the host is told to observe level, yet the pushed screen must be built again when it
    // changes, as the check for level 2 shows.
    host->observe(level);
    auto navigation = make<NavigationController>(host);
    show(navigation);

    ASSERT_TRUE(tap(*findViewWithText(window, "Details  \u203a")));
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    const auto& details = navigation->viewControllers()[1];
    // The link's text becomes the pushed controller's title, already set before the pump.
    EXPECT_EQ(details->title(), "Details");
    pump();
    ASSERT_NE(findViewWithText(details->view(), "Details of level 1"), nullptr);
    ASSERT_TRUE(tap(*findViewWithText(details->view(), "Next level")));
    EXPECT_NE(findViewWithText(details->view(), "Details of level 2"), nullptr)
        << viewTree(*details->view());
    // The host is covered by the details screen at this point and is brought up to date all the
    // same.
    EXPECT_NE(findViewWithText(host->view(), "Level 2"), nullptr);

    // Outside a navigation controller a link does nothing.
    auto alone = make<HostingController>(
        [] { return V::navigationLink("Nowhere", [] { return V::text("x"); }); });
    show(alone);
    // The tap itself succeeds, since the link still takes touches; there is just no navigation
    // controller to push onto.
    ASSERT_TRUE(tap(*findViewWithText(window, "Nowhere  \u203a")));
    EXPECT_EQ(alone->navigationController(), nullptr);
}

TEST_F(HostingControllerTests, AnOverlayIsDrawnOverItsView) {
    auto host = make<HostingController>([] {
        return V::vstack({V::text("Loading")
                              .padding(40)
                              .background(Color::white())
                              .overlay(V::progressView().accessibilityIdentifier("spinner"))});
    });
    show(host);
    const auto label = findViewWithText(window, "Loading");
    const auto spinner = findView(window, "spinner");
    ASSERT_NE(spinner, nullptr);
    // Both rectangles go to window coordinates because the label and the spinner need not share a
    // parent. The padding of 40 is equal above and below, so the label's middle is also the middle
    // of the padded box that the overlay covers.
    const Rect base = label->convert(label->bounds(), window.get());
    const Rect over = spinner->convert(spinner->bounds(), window.get());
    EXPECT_NEAR(over.midY(), base.midY(), 1);
    // The last subview is drawn in front of its siblings.
    EXPECT_EQ(spinner->superview()->subviews().back(), spinner) << "in front";
}

TEST_F(HostingControllerTests, AListTakesTheRestOfItsStackAndDrawsItsButtonsFromTheLeadingEdge) {
    // The spacing of 0 lets the frames below meet exactly. In a window 500 high the list gets what
    // the other two leave: if they were 20 and 30 high, it would be 450.
    auto host = make<HostingController>([] {
        return V::vstack({V::text("Top").accessibilityIdentifier("top"),
                          V::list({V::button("Row", [] {}).accessibilityIdentifier("row")})
                              .accessibilityIdentifier("list"),
                          V::button("Free", [] {}).accessibilityIdentifier("free")},
                         0);
    });
    show(host);
    const auto top = findView(window, "top");
    const auto list = findView(window, "list");
    const auto free = find<Button>(window, "free");
    ASSERT_TRUE(top && list && free);
    EXPECT_EQ(top->frame().minY(), 0) << "the stack starts at the top";
    EXPECT_NEAR(list->frame().minY(), top->frame().maxY(), 0.01);
    EXPECT_NEAR(list->frame().maxY(), free->frame().minY(), 0.01)
        << "the list reaches the last view";
    // The window is 500 high with no insets, so the last button ends at its bottom edge.
    EXPECT_NEAR(free->frame().maxY(), 500, 0.01);

    const auto row = find<Button>(window, "row");
    ASSERT_NE(row, nullptr);
    // The two buttons differ in their place in the tree, not in how they are written: the one
    // inside the list starts at the leading edge, the free one stays centred.
    EXPECT_EQ(row->contentHorizontalAlignment(), ContentHorizontalAlignment::left);
    EXPECT_NEAR(row->titleLabel()->frame().minX(), 0, 0.5) << "a row's title starts at its edge";
    EXPECT_EQ(free->contentHorizontalAlignment(), ContentHorizontalAlignment::center);
    EXPECT_NEAR(free->titleLabel()->frame().midX(), free->bounds().midX(), 0.5)
        << "outside a list the title is centred";
}

TEST_F(HostingControllerTests, ADisabledViewTakesNoTouchesAndItsControlsLookDisabled) {
    State<bool> busy(true);
    State<std::string> name;
    int sent = 0;
    auto host = make<HostingController>([=, &sent] {
        // disabled() is put on the section, so it must reach the field and the button inside it,
        // while Elsewhere, a sibling of the section, stays enabled.
        return V::form({V::section("Form", {V::textField("Name", name.binding()),
                                            V::button("Send", [&sent] { ++sent; })})
                            .disabled(busy.get()),
                        V::button("Elsewhere", [] {})});
    });
    host->observe(busy);
    show(host);
    const auto send = std::dynamic_pointer_cast<Button>(findViewWithText(window, "Send"));
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isEnabled());
    // Both helpers report failure when the view refuses the touch, so the action cannot have run
    // and sent stays 0.
    EXPECT_FALSE(tap(*send));
    EXPECT_FALSE(typeText(*findViewWithText(window, "Name"), "Ada"));
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<Button>(findViewWithText(window, "Elsewhere"))->isEnabled());

    busy.set(false);
    pump();
    // The button is looked up again, so the check does not depend on the earlier view having been
    // kept.
    ASSERT_TRUE(tap(*findViewWithText(window, "Send")));
    EXPECT_EQ(sent, 1);
}

TEST_F(HostingControllerTests, OnReceiveRunsItsActionOncePerValueWhileTheViewIsShown) {
    using sys::publishers::Cancellable;
    using sys::publishers::PassthroughSubject;
    using sys::publishers::Publisher;
    using sys::publishers::Receiver;

    // The scores publisher counts the subscriptions that are live.
    PassthroughSubject<int> subject;
    int live = 0;
    // live and subject are captured by reference; they are declared before the host, so they
    // outlive the subscriptions it holds.
    const Publisher<int> scores([&](Receiver<int> receive) {
        ++live;
        // The closure returned below shares ownership of the inner subscription, so cancelling the
        // outer one can lower the count and end the inner one together.
        auto inner = std::make_shared<Cancellable>(subject.sink(std::move(receive)));
        return Cancellable([&live, inner] {
            --live;
            inner->cancel();
        });
    });
    State<int> total(0);
    State<int> rows(1);
    std::vector<int> received;
    // Kept in a shared pointer so that its use count can show, at the end, whether any build
    // closure or view tree is still holding it.
    auto action = std::make_shared<std::function<void(int)>>([&received, total](int score) {
        received.push_back(score);
        total.set(total.get() + score);
    });
    auto host = make<HostingController>([=] {
        // Each build makes a fresh onReceive closure for the total, which must not add a second
        // subscription beside the one from the build before.
        std::vector<V> children{
            V::text("Total " + std::to_string(total.get())).onReceive(scores, [action](int score) {
                (*action)(score);
            })};
        // The loop starts at 1 because the total is the first child: rows 1 adds nothing, rows 3
        // adds Row 1 and Row 2, for three subscriptions in all.
        for (int row = 1; row < rows.get(); ++row) {
            children.push_back(V::text("Row " + std::to_string(row)).onReceive(scores, [](int) {}));
        }
        return V::vstack(std::move(children));
    });
    host->observe(total);
    host->observe(rows);
    show(host);
    EXPECT_EQ(live, 1);

    subject.send(3);
    EXPECT_EQ(received, std::vector<int>{3}) << "runs at once when sent on the main thread";
    pump();
    EXPECT_NE(findViewWithText(window, "Total 3"), nullptr) << viewTree(*window);
    // Sent after a rebuild. A subscription left over from the first build would put 4 into
    // received twice and make the total 11 instead of 7.
    subject.send(4);
    pump();
    EXPECT_EQ(received, (std::vector<int>{3, 4})) << "one subscription after the rebuilds";
    EXPECT_NE(findViewWithText(window, "Total 7"), nullptr);
    rows.set(3);
    pump();
    EXPECT_EQ(live, 3) << "one per view that has it";

    // A value sent on another thread runs the action on the main loop.
    std::thread([&] { subject.send(5); }).join();
    // The thread has been joined, so the value was certainly sent; the size is still 2 because the
    // action is waiting for the main loop.
    EXPECT_EQ(received.size(), 2u);
    pump();
    EXPECT_EQ(received, (std::vector<int>{3, 4, 5}));

    // When the host goes, so do its subscriptions, the tree that held the action, and an action
    // posted from another thread before it went.
    std::thread([&] { subject.send(6); }).join();
    // The application, the fixture and this test all hold part of the chain to the host, so all
    // three let go before the pump that would run the action waiting for 6.
    Application::shared().removeAllWindows();
    window.reset();
    host.reset();
    pump();
    EXPECT_EQ(live, 0);
    // The one remaining owner is the test's own pointer.
    EXPECT_EQ(action.use_count(), 1);
    subject.send(7);
    // Neither 6, which was waiting when the host went, nor 7, sent afterwards, was received.
    EXPECT_EQ(received, (std::vector<int>{3, 4, 5}));
}

TEST_F(HostingControllerTests, ButtonsAndLinksDrawnAsViewsAreTappedAnywhereOnThem) {
    int taps = 0;
    auto host = make<HostingController>([&taps] {
        return V::list({
            V::button(V::hstack({V::systemImage("star"), V::text("Favourite"), V::spacer()}),
                      [&taps] { ++taps; })
                .accessibilityIdentifier("favourite"),
            V::navigationLink(V::vstack({V::text("checkout"), V::text("Current: A")}, 2,
                                        HorizontalAlignment::leading),
                              [] { return V::text("Segments").navigationTitle("checkout"); })
                .accessibilityIdentifier("row"),
        });
    });
    auto navigation = make<NavigationController>(host);
    show(navigation);

    // The label's parts take no touches: a finger on the text reaches the button.
    const auto text = findViewWithText(window, "Favourite");
    // A point 2 in from the text's left edge at mid-height, so the touch falls on the label itself
    // and not on empty space in the button.
    const Point onText = text->convert(Point{2, text->bounds().midY()}, window.get());
    // The hit test has to return the button's own view, not the label under the finger.
    EXPECT_EQ(window->hitTest(onText, nullptr), findView(window, "favourite"));
    ASSERT_TRUE(tap(*findView(window, "favourite")));
    EXPECT_EQ(taps, 1);

    // A link's label fills the row up to the chevron at its trailing edge.
    const auto row = findView(window, "row");
    const auto chevron = findViewWithText(row, "\u203a");
    ASSERT_NE(chevron, nullptr);
    // The chevron's right edge meets the row's width, which leaves the rest of the row to the
    // label.
    EXPECT_NEAR(chevron->frame().minX() + chevron->frame().width(), row->bounds().width(), 0.5);
    EXPECT_EQ(
        std::dynamic_pointer_cast<Label>(findViewWithText(row, "Current: A"))->textAlignment(),
        TextAlignment::left);
    ASSERT_TRUE(tap(*row));
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    // This link's label is a view, and the title comes from navigationTitle() on the screen it
    // opens.
    EXPECT_EQ(navigation->topViewController()->title(), "checkout");
}

TEST_F(HostingControllerTests, StacksAlignTheirTextsAndGiveFlexibleChildrenTheRoomLeftOver) {
    State<std::string> query;
    auto host = make<HostingController>([=] {
        return V::vstack(
                   {
                       V::text("Left").accessibilityIdentifier("left"),
                       V::vstack({V::text("Right").accessibilityIdentifier("right")}, 8,
                                 HorizontalAlignment::trailing),
                       V::hstack({V::systemImage("magnifyingglass"),
                                  V::textField("Search", query.binding())
                                      .accessibilityIdentifier("search")}),
                       V::hstack({V::textField("A", query.binding()).frame(40, 30), V::spacer(),
                                  V::textField("B", query.binding())}),
                   },
                   8, HorizontalAlignment::leading)
            .textFieldStyle(TextFieldStyle::roundedBorder)
            .autocapitalization(TextAutocapitalizationType::none)
            .disableAutocorrection();
    });
    show(host);
    EXPECT_EQ(find<Label>(window, "left")->textAlignment(), TextAlignment::left);
    EXPECT_EQ(find<Label>(window, "right")->textAlignment(), TextAlignment::right);

    const auto glass = findView(window, "magnifyingglass");
    const auto search = find<TextField>(window, "search");
    ASSERT_TRUE(glass && search);
    // The row is given no spacing of its own, and the gap between its children comes out as 8.
    EXPECT_NEAR(search->frame().minX(), glass->frame().minX() + glass->frame().width() + 8, 0.5);
    EXPECT_NEAR(search->frame().minX() + search->frame().width(), 300, 0.5)
        << "the field takes the rest of the row";
    const auto fixed = std::dynamic_pointer_cast<TextField>(findViewWithText(window, "A"));
    const auto shared = std::dynamic_pointer_cast<TextField>(findViewWithText(window, "B"));
    EXPECT_EQ(fixed->frame().width(), 40) << "a fixed frame is not flexible";
    // Three children have two gaps of 8, so 300 - 40 - 16 = 244 is left, and the spacer and the
    // field take 122 each.
    EXPECT_NEAR(shared->frame().width(), (300 - 40 - 16) / 2.0, 0.5) << "shared with the spacer";

    // The text-field options of the stack reach every field in it.
    for (const auto& field : {search, fixed, shared}) {
        // The options are set once on the outermost stack, while the fields sit a level deeper,
        // inside the two rows.
        EXPECT_EQ(field->borderStyle(), TextBorderStyle::roundedRect);
        EXPECT_EQ(field->autocapitalizationType(), TextAutocapitalizationType::none);
        EXPECT_EQ(field->autocorrectionType(), TextAutocorrectionType::no);
    }
}

} // namespace
} // namespace sys::ui::declarative
