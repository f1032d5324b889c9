/*
 * Drives navigation bars inside a window and checks them through the views they show, their frames
 * in window coordinates, their response to taps and, in the last test, the drawn pixels. The
 * fixture builds the window, the root screen and the navigation controller before each test. Items
 * made by its helper send their presses to one shared PressLog, so a test can read back which
 * buttons fired and in what order. Expected positions follow from the fixture's numbers: a window
 * 390 points wide, a top inset of 47 and a row of 44.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/BarButton.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace sys::ui::testing {
namespace {

// A target that records the items that pressed it.
class PressLog : public Object {
public:
    bool perform(std::string_view selector, Object* sender) override {
        // Must match the action that item() sets; another selector is refused and leaves no
        // record.
        if (selector != "pressed:") {
            return false;
        }
        // The cast is unchecked, so this target may only be given to bar button items. The title
        // is read at the moment of the press, so an item renamed from "Save" to "Send" is logged
        // as "Send".
        pressed.push_back(static_cast<BarButtonItem*>(sender)->title());
        return true;
    }

    std::vector<std::string> pressed;
};

using Rgba = std::array<int, 4>;

// The pixel under the point (x, y) in points.
Rgba pixelAt(const Image& image, double x, double y) {
    // Truncates to the pixel that contains the point: at scale 2, y 90.9 becomes 181.8 and reads
    // pixel row 181. There is no bounds check, so the point must lie inside the image.
    const auto px = static_cast<std::size_t>(x * image.scale());
    const auto py = static_cast<std::size_t>(y * image.scale());
    const auto* p = image.pixels().data() + (py * image.pixelWidth() + px) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Each channel, alpha included, may be off by up to 3, which absorbs rounding in the drawing yet
// still tells a bar of 247 from white at 255.
bool near(Rgba a, Rgba b) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > 3) {
            return false;
        }
    }
    return true;
}

// How many pixels inside `area` (in points) differ from `background`.
int inkIn(const Image& image, const Rect& area, Rgba background) {
    int ink = 0;
    // Steps by one pixel, 0.5 points at scale 2, so each pixel of the area is counted once. The
    // far edges are excluded, and an empty area gives 0.
    for (double y = area.minY(); y < area.maxY(); y += 1 / image.scale()) {
        for (double x = area.minX(); x < area.maxX(); x += 1 / image.scale()) {
            ink += near(pixelAt(image, x, y), background) ? 0 : 1;
        }
    }
    return ink;
}

class NavigationBarTests : public ::testing::Test {
protected:
    // The safe area is set before the controllers are attached, and the window is shown and pumped
    // last, so each test starts with the root screen already in place.
    void SetUp() override {
        window = make<Window>(Rect{{0, 0}, {390, 844}});
        window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
        root = screen("History");
        navigation = make<NavigationController>(root);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        pump();
    }
    // The application object is shared by all tests, so a window left in it would still be there
    // for the next one.
    void TearDown() override { Application::shared().removeAllWindows(); }

    static std::shared_ptr<ViewController> screen(const std::string& title) {
        auto controller = make<ViewController>();
        controller->setTitle(title);
        return controller;
    }
    // Gives a button wired to the fixture's log; the action string has to stay the one
    // PressLog::perform accepts.
    std::shared_ptr<BarButtonItem> item(const std::string& title,
                                        BarButtonItemStyle style = BarButtonItemStyle::plain) {
        auto made = make<BarButtonItem>(title, style);
        made->setTarget(presses);
        made->setAction("pressed:");
        return made;
    }
    std::shared_ptr<NavigationBar> bar() const { return navigation->navigationBar(); }
    // Null when no view of the bar shows the text, which the tests use to prove that something is
    // gone.
    std::shared_ptr<View> inBar(std::string_view text) const {
        return findViewWithText(bar(), text);
    }
    // Looked up by a fixed name rather than by its text, so it is found whatever title it reads.
    std::shared_ptr<View> backButton() const { return findView(bar(), "BackButton"); }
    // The frame of a view of the bar in window coordinates.
    static Rect onScreen(const View& view) { return view.convert(view.bounds(), nullptr); }
    // The frame in window coordinates of the bar's view that shows `text`.
    Rect frameOf(std::string_view text) const {
        const auto view = inBar(text);
        if (!view) {
            // An ASSERT macro cannot be used in a function that returns a value, so the failure is
            // recorded with the view tree and the caller goes on with a default Rect.
            ADD_FAILURE() << "the bar shows no \"" << text << "\"\n" << viewTree(*bar());
            return {};
        }
        return onScreen(*view);
    }
    // Taps the bar's view that shows `text`; false when there is none or it takes no tap.
    bool tapText(std::string_view text) const {
        const auto view = inBar(text);
        return view && tap(*view);
    }
    // Tells a missing button from one that shows no text: the first gives the words in brackets,
    // the second an empty string.
    std::string backTitle() const {
        const auto back = backButton();
        return back ? shownText(*back).value_or("") : "(no back button)";
    }

    // Declared first, so it is constructed before the window and controllers and destroyed after
    // them.
    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<PressLog> presses = make<PressLog>();
};

TEST_F(NavigationBarTests, APushedScreenShowsItsTitleAndABackButtonThatPops) {
    // The cast gives null both when the text is absent and when the view showing it is not a
    // Label, so the assertion below covers the two cases.
    const auto title = std::dynamic_pointer_cast<Label>(inBar("History"));
    ASSERT_NE(title, nullptr) << viewTree(*bar());
    EXPECT_EQ(title->font().weight(), FontWeight::semibold);
    EXPECT_EQ(title->font().pointSize(), 17);
    // Half of the window's 390 points.
    EXPECT_DOUBLE_EQ(onScreen(*title).midX(), 195) << "centred";
    EXPECT_DOUBLE_EQ(onScreen(*title).midY(), 47 + 22)
        << "in the 44-point row under the status bar";
    EXPECT_EQ(backButton(), nullptr) << "the root has nothing to go back to";

    navigation->pushViewController(screen("Details"), false);
    EXPECT_NE(inBar("Details"), nullptr);
    // Two nulls would compare equal too, so the back button is asserted to exist just below.
    EXPECT_EQ(inBar("History"), backButton()) << "only the back button reads the old title";
    const auto back = backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(shownText(*back), "History");
    EXPECT_EQ(back->accessibilityLabel(), "History");
    EXPECT_LT(onScreen(*back).maxX(), frameOf("Details").minX()) << "on the leading side";

    ASSERT_TRUE(tap(*back));
    pump();
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_EQ(bar()->items().size(), 1u);
    EXPECT_NE(inBar("History"), nullptr);
    EXPECT_EQ(inBar("Details"), nullptr);
    EXPECT_EQ(backButton(), nullptr);
}

TEST_F(NavigationBarTests, TheBackButtonReadsTheBackItemsButtonElseItsTitleElseBack) {
    struct Case {
        std::string previousTitle;
        std::string backButtonTitle; // of the previous screen's back bar button item, if any
        std::string shown;
    };
    for (const Case& c : {Case{"History", "", "History"}, Case{"History", "Close", "Close"},
                          Case{"", "", "Back"}}) {
        SCOPED_TRACE(c.shown);
        auto previous = screen(c.previousTitle);
        // An empty title leaves the item unset, so such a case checks a screen without a back
        // item, not one whose back item has an empty title.
        if (!c.backButtonTitle.empty()) {
            previous->navigationItem()->setBackBarButtonItem(
                make<BarButtonItem>(c.backButtonTitle, BarButtonItemStyle::plain));
        }
        // Replaces the whole stack, so no screen of an earlier case is left to supply the back
        // title.
        navigation->setViewControllers({previous, screen("Details")}, false);
        EXPECT_EQ(backTitle(), c.shown);
    }
}

TEST_F(NavigationBarTests, BarButtonsPressTheirItemsAndADisabledOneTakesNoTap) {
    const auto cancel = item("Cancel");
    const auto done = item("Done", BarButtonItemStyle::done);
    const auto edit = item("Edit");
    edit->setEnabled(false);
    root->navigationItem()->setLeftBarButtonItem(cancel);
    root->navigationItem()->setRightBarButtonItems({done, edit});

    EXPECT_TRUE(tapText("Cancel"));
    EXPECT_TRUE(tapText("Done"));
    // tapText also returns false when the view is missing, so the button must be known to be there
    // before a refused tap means anything.
    ASSERT_NE(inBar("Edit"), nullptr);
    EXPECT_FALSE(tapText("Edit")) << "a disabled item takes no touches";
    // Compares the whole list, so a press from the disabled item or a second press from either of
    // the others would fail here too.
    EXPECT_EQ(presses->pressed, (std::vector<std::string>{"Cancel", "Done"}));

    const auto doneButton = std::dynamic_pointer_cast<BarButton>(inBar("Done"));
    const auto editButton = std::dynamic_pointer_cast<BarButton>(inBar("Edit"));
    const auto cancelButton = std::dynamic_pointer_cast<BarButton>(inBar("Cancel"));
    ASSERT_TRUE(doneButton && editButton && cancelButton);
    EXPECT_EQ(doneButton->item(), done);
    EXPECT_EQ(doneButton->accessibilityIdentifier(), "Done");
    EXPECT_EQ(doneButton->titleLabel()->font().weight(), FontWeight::semibold);
    EXPECT_EQ(cancelButton->titleLabel()->font().weight(), FontWeight::regular);
    EXPECT_EQ(doneButton->titleLabel()->textColor(), bar()->tintColor());
    EXPECT_NE(editButton->titleLabel()->textColor(), bar()->tintColor()) << "greyed";
    // Right items run inwards from the edge: of {done, edit}, done lies furthest right and edit to
    // its left.
    EXPECT_GT(onScreen(*doneButton).minX(), onScreen(*editButton).maxX())
        << "the first right item is outermost";
    EXPECT_LT(onScreen(*cancelButton).maxX(), 195);
    // The row keeps a 16-point margin, so the outermost button ends at 374.
    EXPECT_DOUBLE_EQ(onScreen(*doneButton).maxX(), 390 - 16);
}

TEST_F(NavigationBarTests, HiddenBackButtonOrLeftItemsTakeTheBackButtonsPlace) {
    const auto details = screen("Details");
    navigation->pushViewController(details, false);
    ASSERT_NE(backButton(), nullptr);

    details->navigationItem()->setHidesBackButton(true);
    EXPECT_EQ(backButton(), nullptr);
    // Brings the button back first, so that the left item set below is the only reason for it to
    // vanish again.
    details->navigationItem()->setHidesBackButton(false);
    EXPECT_NE(backButton(), nullptr);

    details->navigationItem()->setLeftBarButtonItem(item("Close"));
    EXPECT_EQ(backButton(), nullptr);
    EXPECT_DOUBLE_EQ(frameOf("Close").minX(), 16);
}

TEST_F(NavigationBarTests, ChangesOfTheShownItemsAreShownAtOnce) {
    const auto details = screen("Details");
    navigation->pushViewController(details, false);

    details->setTitle("Settings");
    EXPECT_NE(inBar("Settings"), nullptr);
    EXPECT_EQ(inBar("Details"), nullptr);

    // Changes the screen underneath while "Details" is still on top, so the bar has to follow the
    // item behind the top one as well.
    root->setTitle("Archive");
    EXPECT_EQ(backTitle(), "Archive") << "the back item's title";

    const auto save = item("Save");
    details->navigationItem()->setRightBarButtonItem(save);
    ASSERT_NE(inBar("Save"), nullptr);
    save->setTitle("Send");
    EXPECT_EQ(inBar("Save"), nullptr);
    save->setEnabled(false);
    ASSERT_NE(inBar("Send"), nullptr);
    EXPECT_FALSE(tapText("Send"));
    save->setEnabled(true);
    EXPECT_TRUE(tapText("Send"));
    // One entry only: the tap on the disabled item logged nothing, and the press carries the
    // item's new title.
    EXPECT_EQ(presses->pressed, std::vector<std::string>{"Send"});

    details->navigationItem()->setRightBarButtonItems({});
    EXPECT_EQ(inBar("Send"), nullptr);
    // The local pointer keeps the item alive after its removal, so it can still change; the bar
    // must no longer react to it.
    save->setTitle("Later");
    EXPECT_EQ(inBar("Later"), nullptr) << "an item the bar no longer shows changes nothing";
}

TEST_F(NavigationBarTests, ALargeTitleSitsUnderTheRowAtTheLeadingEdge) {
    bar()->setPrefersLargeTitles(true);
    navigation->view()->layoutIfNeeded();
    const auto large = std::dynamic_pointer_cast<Label>(inBar("History"));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->font().weight(), FontWeight::bold);
    EXPECT_EQ(large->font().pointSize(), 34);
    EXPECT_EQ(onScreen(*large).minX(), 16);
    // The row ends at 47 + 44 = 91 and the large title must fit between there and 47 + 96 = 143, a
    // strip of 52 points.
    EXPECT_GE(onScreen(*large).minY(), 47 + 44);
    EXPECT_LE(onScreen(*large).maxY(), 47 + 96);

    const auto details = screen("Details");
    // The bar still prefers large titles here, so the small centred title below shows that the
    // screen's own mode wins. It is set before the push, so the bar first shows the screen with
    // it.
    details->navigationItem()->setLargeTitleDisplayMode(LargeTitleDisplayMode::never);
    navigation->pushViewController(details, false);
    const auto inline_ = std::dynamic_pointer_cast<Label>(inBar("Details"));
    ASSERT_NE(inline_, nullptr);
    EXPECT_EQ(inline_->font().pointSize(), 17);
    EXPECT_DOUBLE_EQ(onScreen(*inline_).midY(), 47 + 22);
}

TEST_F(NavigationBarTests, TitleViewsAndCustomViewsArePlacedAsTheyAre) {
    auto titleView = make<View>(Rect{{0, 0}, {120, 30}});
    root->navigationItem()->setTitleView(titleView);
    auto custom = make<View>(Rect{{0, 0}, {28, 28}});
    auto customItem = make<BarButtonItem>();
    customItem->setCustomView(custom);
    root->navigationItem()->setRightBarButtonItem(customItem);

    EXPECT_EQ(titleView->superview(), bar());
    EXPECT_EQ(inBar("History"), nullptr) << "the title view takes the title's place";
    // Keeps its own size and is centred in the window and the row: x is (390 - 120) / 2 = 135, and
    // y is 47 + (44 - 30) / 2 = 54.
    EXPECT_EQ(onScreen(*titleView), (Rect{{135, 47 + 7}, {120, 30}}));
    // Ends at the 16-point margin, so x is 346, and is centred in the row: (44 - 28) / 2 = 8
    // points below its top.
    EXPECT_EQ(onScreen(*custom), (Rect{{390 - 16 - 28, 47 + 8}, {28, 28}}));

    root->navigationItem()->setTitleView(nullptr);
    EXPECT_EQ(titleView->superview(), nullptr);
    EXPECT_NE(inBar("History"), nullptr);
}

TEST_F(NavigationBarTests, ALongTitleStaysClearOfTheButtons) {
    root->setTitle(std::string(80, 'W'));
    root->navigationItem()->setLeftBarButtonItem(item("Cancel"));
    root->navigationItem()->setRightBarButtonItem(item("Done"));
    // Found by all 80 letters, so the view must keep its full text even where the space is too
    // narrow to draw it.
    const Rect title = frameOf(std::string(80, 'W'));
    EXPECT_GT(title.minX(), frameOf("Cancel").maxX());
    EXPECT_LT(title.maxX(), frameOf("Done").minX());
    // A title squeezed to nothing between the buttons would pass the two checks above.
    EXPECT_GT(title.width(), 0);
}

TEST_F(NavigationBarTests, ABarOfItsOwnDropsItsTopItemWhenGoingBack) {
    auto own = make<NavigationBar>(Rect{{0, 100}, {390, 44}});
    window->addSubview(own);
    auto first = make<NavigationItem>();
    first->setTitle("First");
    auto second = make<NavigationItem>();
    second->setTitle("Second");
    // No navigation controller stands behind this bar, so the tap must change the bar's own items:
    // second goes, first becomes the top item, and nothing is left to go back to.
    own->setItems({first, second});
    ASSERT_TRUE(tap(*findView(own, "BackButton")));
    EXPECT_EQ(own->topItem(), first);
    EXPECT_EQ(findView(own, "BackButton"), nullptr);
}

TEST_F(NavigationBarTests, TheBarDrawsItsBackgroundOverTheStatusBarAndItsTitleAndButtons) {
    root->view()->setBackgroundColor(Color::white());
    const auto details = screen("Details");
    navigation->pushViewController(details, false);
    details->view()->setBackgroundColor(Color::white());

    struct Case {
        UserInterfaceStyle style;
        std::optional<Color> barTint;
        Rgba background;
        std::string title; // set after the bar was shown
    };
    for (const Case& c :
         {Case{UserInterfaceStyle::light, std::nullopt, {247, 247, 247, 255}, "Settings"},
          Case{UserInterfaceStyle::dark, std::nullopt, {18, 18, 18, 255}, "Profile"},
          Case{UserInterfaceStyle::light, Color::sRGB(1, 0, 0, 1), {255, 0, 0, 255}, "Account"}}) {
        SCOPED_TRACE(c.title);
        window->setOverrideUserInterfaceStyle(c.style);
        // With no tint the bar takes the colour of the interface style; a given tint replaces it,
        // as in the red case.
        bar()->setBarTintColor(c.barTint);
        details->setTitle(c.title);
        const Image picture = render(*window, 2);
        // At x 300 the bar shows neither title nor button, so these samples read its bare
        // background.
        EXPECT_TRUE(near(pixelAt(picture, 300, 10), c.background)) << "over the status bar";
        EXPECT_TRUE(near(pixelAt(picture, 300, 47 + 30), c.background));
        // At scale 2 the row covers pixel rows 94 to 181, and 90.9 points falls on 181, the last
        // of them.
        EXPECT_FALSE(near(pixelAt(picture, 300, 47 + 43.9), c.background)) << "the hairline";
        // The screen's view is white in each case, and even the light bar's 247 differs from 255
        // by 8, beyond the tolerance of 3.
        EXPECT_FALSE(near(pixelAt(picture, 300, 47 + 60), c.background)) << "content below";

        // Within the row, above the hairline.
        const Rect title = frameOf(c.title).insetBy(0, 4);
        EXPECT_GT(inkIn(picture, title, c.background), 20) << "the title's text";
        const auto back = backButton();
        ASSERT_NE(back, nullptr);
        const Rect backFrame = onScreen(*back).insetBy(0, 4);
        // The first 20 points of the button, which hold the chevron and not the whole title.
        const Rect chevron{{backFrame.minX(), backFrame.minY()}, {20, backFrame.height()}};
        EXPECT_GT(inkIn(picture, chevron, c.background), 20) << "the back chevron";
        // The strip is part of the button's frame, so a larger count means that something is drawn
        // to the right of it.
        EXPECT_GT(inkIn(picture, backFrame, c.background), inkIn(picture, chevron, c.background))
            << "and the back title";
    }
}

} // namespace
} // namespace sys::ui::testing
