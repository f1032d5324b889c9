/*
 * Checks the picture checker itself by giving it screens with a known flaw. Each case starts from
 * a fresh sound screen, changes it, renders it at scale 3 and compares the full list of faults
 * with the one expected, so an extra fault fails as well as a missing one. A second test covers a
 * view with transparent corners, which is judged sound only once its picture is laid over the
 * colour behind it.
 */
#include "system/ui/GradientLayer.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/TextMeasurer.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/Screenshot.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sys::ui::testing {
namespace {

// A phone-shaped screen of 100 by 200 points on white, with a dark block so that it is no
// plain colour.
std::shared_ptr<View> soundScreen() {
    auto screen = make<View>(Rect{{0, 0}, {100, 200}});
    screen->setBackgroundColor(Color::white());
    auto block = make<View>(Rect{{10, 10}, {30, 30}});
    block->setBackgroundColor(Color::sRGB(0.1, 0.2, 0.6, 1));
    screen->addSubview(block);
    return screen;
}

std::shared_ptr<Label> label(const std::string& text, Rect frame, int lines = 1) {
    auto made = make<Label>();
    made->setFont(Font::systemFont(10)); // 5 points a character, 12 a line
    made->setNumberOfLines(lines);
    made->setText(text);
    made->setFrame(frame);
    return made;
}

// What the check says of the screen `change` made of a sound one: one fault naming the words
// given, or none.
struct Case {
    const char* name;
    std::function<void(View&)> change;
    const char* fault; // none for a sound screen
};

TEST(PictureCheck, NamesWhatAPersonWouldNoticeAndPassesASoundScreen) {
    // Must be in place before a label is measured, as the sizes in the expected faults rest on its
    // fixed character width and line height.
    TextMeasurer::setCurrent(std::make_shared<DeterministicTextMeasurer>());
    const std::vector<Case> cases{
        {"sound", [](View&) {}, nullptr},
        {"a band left undrawn",
         [](View& screen) {
             screen.setBackgroundColor(std::nullopt);
             auto top = make<View>(Rect{{0, 20}, {100, 180}});
             top->setBackgroundColor(Color::white());
             // Goes in at the back, so the dark block stays visible. The block spans y 10 to 40,
             // so rows 10 to 20 are partly drawn and still count as part of the undrawn band.
             screen.insertSubview(top, 0);
         },
         "nothing is drawn from y 0 to 20"},
        {"a black band on the white",
         [](View& screen) {
             auto band = make<View>(Rect{{0, 150}, {100, 20}});
             band->setBackgroundColor(Color::black());
             screen.addSubview(band);
         },
         "a pure black band on a light screen from y 150 to 170"},
        {"a gradient only",
         [](View& screen) {
             // Walks a copy, because each removal changes the screen's own list of subviews. With
             // the dark block gone, only the gradient is left to see.
             for (const auto& subview : std::vector<std::shared_ptr<View>>(screen.subviews())) {
                 subview->removeFromSuperview();
             }
             auto gradient = make<GradientLayer>();
             gradient->setColors(std::vector{Color::white(), Color::sRGB(0.2, 0.3, 0.8, 1)});
             gradient->setFrame(screen.bounds());
             screen.layer()->addSublayer(gradient);
         },
         "the picture is one colour or a gradient only"},
        {"two lines in a label of one line's height",
         [](View& screen) { screen.addSubview(label("abcd efgh", {{10, 60}, {25, 12}}, 2)); },
         "the text \"abcd efgh\" runs outside its view (24 points of lines in 12)"},
        {"a text over another",
         [](View& screen) {
             // The frames share x 12 to 35 and y 64 to 72. The fault names the label added later
             // as the one on top.
             screen.addSubview(label("first", {{10, 60}, {25, 12}}));
             screen.addSubview(label("second", {{12, 64}, {30, 12}}));
         },
         "the text \"second\" is drawn over the text \"first\""},
        {"a text under an opaque card is hidden, not overlapped",
         [](View& screen) {
             screen.addSubview(label("behind", {{10, 60}, {30, 12}}));
             auto card = make<View>(Rect{{0, 50}, {100, 40}});
             card->setBackgroundColor(Color::white());
             // In the screen's coordinates this text starts at (12, 64), within the frame of
             // "behind". The card between them is opaque, so only one of the two is seen.
             card->addSubview(label("front", {{12, 14}, {25, 12}}));
             screen.addSubview(card);
         },
         nullptr},
        {"a text with no size",
         [](View& screen) { screen.addSubview(label("lost", {{10, 60}, {0, 12}})); },
         "the text \"lost\" has no size"},
    };
    for (const auto& [name, change, fault] : cases) {
        SCOPED_TRACE(name);
        auto screen = soundScreen();
        change(*screen);
        const auto faults = pictureFaults(*screen, render(*screen, 3));
        if (fault) {
            EXPECT_EQ(faults, std::vector<std::string>{fault});
        } else {
            EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        }
    }
    // The measurer is global, so it is taken out again for the tests that follow.
    TextMeasurer::setCurrent(nullptr);
}

TEST(PictureCheck, DrawsAViewOfItsOwnOverTheColourItSitsOn) {
    // A rounded card with a dark block, as the card under a page's solutions is.
    auto card = soundScreen();
    card->layer()->setCornerRadius(16);
    const Image drawn = render(*card, 3);
    // The rounded corners leave transparent pixels at the card's edges, and the two bands mirror
    // each other: 200 - 13 = 187.
    EXPECT_EQ(pictureFaults(*card, drawn),
              (std::vector<std::string>{"nothing is drawn from y 0 to 13",
                                        "nothing is drawn from y 187 to 200"}));

    const Color page = Color::sRGB(0.2, 0.4, 0.6, 1);
    const Image shown = over(drawn, page);
    EXPECT_TRUE(pictureFaults(*card, shown).empty());
    // Taking the picture with a page colour has to give the same verdict as laying it over that
    // colour by hand.
    EXPECT_EQ(takeViewPicture(*card, "card.png", page), pictureFaults(*card, shown));
    // The corner shows the page's colour, the middle the card's own white.
    const auto pixel = [&shown](int x, int y) {
        const auto at =
            shown.pixels().subspan((static_cast<std::size_t>(y) * shown.pixelWidth() + x) * 4, 4);
        return std::vector<int>(at.begin(), at.end());
    };
    // Each channel is the page's share of 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{51, 102, 153, 255}));
    // At scale 3 this is the point (50, 100), clear of the dark block, which ends at 40.
    EXPECT_EQ(pixel(150, 300), (std::vector<int>{255, 255, 255, 255}));
}

} // namespace
} // namespace sys::ui::testing
