// Draws four screens with the renderer and saves them as PNG at 3x into the folder given: a UI-kit
// HUD over a list in the light style, a settings form filled in by the testing driver in the
// dark style, a declarative form whose switch the driver flipped, and the staff menu opened by
// a three-finger long press; and the legal first-acceptance screen (LegalAcceptanceScreen).
// docs/images holds their output.
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/staff_menu/Interface/SecretMenu.hpp"
#include "libs/storage/QBundle/QBundle.hpp"
#include "libs/storage/TorvPortello/PortelloWitness.hpp"
#include "libs/ui/FrittleElements/HUD.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/GradientLayer.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/declarative/HostingController.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/Typing.hpp"
#include "system/ui/testing/ViewQuery.hpp"
#include "tools/screens/CheckedScreen.hpp"
#include "tools/screens/ConsentScreens.hpp"
#include "tools/screens/LegalAcceptanceScreen.hpp"

#include <filesystem>
#include <iostream>

using namespace sys::ui;

namespace {

// Sets frame, text, font and colour outright, so a label in the pictures does not lean on the
// toolkit's defaults for them. The frame is in the coordinates of the view the label is added to:
// {16, 12} inside a card is 16 points in from the card's edge, not from the window's.
std::shared_ptr<Label> label(Rect frame, const std::string& text, Font font, Color color) {
    auto made = make<Label>();
    made->setFrame(frame);
    made->setText(text);
    made->setFont(std::move(font));
    made->setTextColor(color);
    return made;
}

// The style is fixed on the window, so dynamic colours resolve alike whatever the surroundings are
// set to. The root is an empty view controller whose view the callers fill. At 3x the 390 by 844
// points become a picture of 1170 by 2532 pixels.
std::shared_ptr<Window> newWindow(UserInterfaceStyle style) {
    auto window = make<Window>(Rect{{0, 0}, {390, 844}});
    window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    window->setOverrideUserInterfaceStyle(style);
    window->setRootViewController(make<ViewController>());
    window->makeKeyAndVisible();
    return window;
}

// Views are added back to front: the header, the cards, then the HUD over the same root view,
// since a later sibling is drawn over an earlier one.
void hudScreen(const std::filesystem::path& folder) {
    auto window = newWindow(UserInterfaceStyle::light);
    auto root = window->rootViewController()->view();
    root->setBackgroundColor(Color::sRGB(0.95, 0.95, 0.97, 1));

    auto header = make<View>(Rect{{0, 0}, {390, 160}});
    auto gradient = make<GradientLayer>();
    // A sublayer is placed in its parent's own coordinates, hence the header's bounds and not its
    // frame. The two agree here just because the header starts at {0, 0}.
    gradient->setFrame(header->bounds());
    gradient->setColors(
        std::vector<Color>{Color::sRGB(0.36, 0.25, 0.85, 1), Color::sRGB(0.15, 0.6, 0.95, 1)});
    // Start and end are fractions of the layer's size, so the colours run from the top left corner
    // to the bottom right one.
    gradient->setStartPoint(Point{0, 0});
    gradient->setEndPoint(Point{1, 1});
    header->layer()->addSublayer(gradient);
    // Added after the gradient, so the title lies above it. It spans y 90 to 130: below the 47
    // points of the top safe area and inside the 160 point header.
    header->addSubview(label(Rect{{20, 90}, {350, 40}}, "History",
                             Font::systemFont(34, FontWeight::bold), Color::white()));
    root->addSubview(header);

    const char* rows[] = {"Solved in 2:14 · 7 steps", "Solved in 0:58 · 3 steps",
                          "Gave up after 5:02", "Solved in 1:37 · 5 steps"};
    // The first card starts 20 points below the header. A step of 80 with cards 64 high leaves
    // gaps of 16: the tops are 180, 260, 340 and 420, and the last card ends at 484.
    double y = 180;
    for (const char* row : rows) {
        auto card = make<View>(Rect{{16, y}, {358, 64}});
        card->setBackgroundColor(Color::white());
        card->layer()->setCornerRadius(12);
        // The card rounds its corners without clipping to its bounds, because the shadow falls
        // outside them and clipping would cut it away.
        card->layer()->setShadowColor(Color::black());
        card->layer()->setShadowOpacity(0.12);
        card->layer()->setShadowRadius(6);
        card->layer()->setShadowOffset(Size{0, 2});
        card->addSubview(label(Rect{{16, 12}, {326, 40}}, row, Font::systemFont(17),
                               Color::sRGB(0.1, 0.1, 0.12, 1)));
        root->addSubview(card);
        y += 80;
    }

    auto hud = make<frittleelements::HUD>(frittleelements::HUD::HudType::imageText, root);
    // A tick drawn by the image renderer.
    const Image tick = ImageRenderer(Size{20, 20}, 3).image([](DrawingContext& context) {
        // Points on the 20 by 20 canvas with y growing downwards: a short stroke falls to (8,
        // 15.5) and a long one rises to (17, 5). The line is 2.5 wide, so it reaches 1.25 to each
        // side of the path and stays on the canvas. Scale 3 gives 60 by 60 pixels, matching the
        // saved picture's scale.
        BezierPath path;
        path.moveTo(Point{3, 10.5});
        path.lineTo(Point{8, 15.5});
        path.lineTo(Point{17, 5});
        context.stroke(path, Color::sRGB(0.3, 0.85, 0.45, 1), 2.5);
    });
    hud->imageView()->setImage(std::make_shared<Image>(tick));
    // In its default look: the dark rounded bezel with white text.
    hud->label()->setText("Saved to your history");
    hud->show(frittleelements::HUD::Position::bottom(), 3);
    // Work queued on the main loop is finished before the picture is taken, so the HUD is not
    // caught half set up.
    sys::mainLoop().runUntilIdle();
    saveCheckedScreen(*window, folder / "hud-light.png");
}

void formScreen(const std::filesystem::path& folder) {
    auto window = newWindow(UserInterfaceStyle::dark);
    auto root = window->rootViewController()->view();
    // The text and background colours swap the same pair, so they contrast in either style; in
    // this dark window the text is white on black.
    const Color text = Color::dynamic(Color::black(), Color::white());
    const Color secondary = Color::sRGB(0.6, 0.6, 0.65, 1);
    root->setBackgroundColor(Color::dynamic(Color::white(), Color::black()));
    root->addSubview(
        label(Rect{{20, 70}, {350, 40}}, "Settings", Font::systemFont(34, FontWeight::bold), text));

    // The height adds up from its rows: the text field ends at 48, the divider sits at 56, and two
    // switch rows of 56 start at 64, so 64 + 2 * 56 = 176. Another row needs 56 more here and
    // moves the footnote and button below.
    auto group = make<View>(Rect{{16, 130}, {358, 176}});
    group->setBackgroundColor(Color::sRGB(0.11, 0.11, 0.12, 1));
    group->layer()->setCornerRadius(10);
    root->addSubview(group);
    auto name = make<TextField>(Rect{{16, 8}, {326, 40}});
    name->setAccessibilityIdentifier("name");
    name->setPlaceholder(std::string("Name"));
    name->setTextColor(text);
    group->addSubview(name);
    // Inset 16 on the left but running to the group's right edge, as 16 + 342 = 358.
    auto divider = make<View>(Rect{{16, 56}, {342, 0.5}});
    divider->setBackgroundColor(Color::sRGB(0.33, 0.33, 0.35, 1));
    group->addSubview(divider);
    const char* switches[] = {"Show timer", "Sounds"};
    for (int i = 0; i < 2; ++i) {
        const double top = 64 + i * 56;
        group->addSubview(
            label(Rect{{16, top}, {250, 48}}, switches[i], Font::systemFont(17), text));
        auto toggle = make<Switch>();
        // The switch ends at 291 + 51 = 342, which leaves the same 16 points on the right as the
        // labels have on the left. The offset of 8 roughly centres its 31 points in the 48 point
        // row.
        toggle->setFrame(Rect{{291, top + 8}, {51, 31}});
        // The first switch is on and the second off, so the picture shows both states.
        toggle->setOn(i == 0);
        group->addSubview(toggle);
    }
    auto footnote = label(Rect{{32, 312}, {326, 40}},
                          "The timer shows while you solve; sounds play on each move.",
                          Font::systemFont(13), secondary);
    footnote->setNumberOfLines(2);
    root->addSubview(footnote);

    auto save = make<Button>(Rect{{16, 380}, {358, 50}});
    save->setTitle(std::string("Save"), normalState);
    save->setTitleColor(Color::white(), normalState);
    save->titleLabel()->setFont(Font::systemFont(17, FontWeight::semibold));
    save->setBackgroundColor(Color::sRGB(0.04, 0.52, 1, 1));
    save->layer()->setCornerRadius(12);
    root->addSubview(save);

    // The text goes in through the typing driver instead of a setter, so the field takes it as
    // input. The name looked up must stay equal to the identifier set on the field above, because
    // the found view is dereferenced directly.
    testing::typeText(*testing::findView(window, "name"), "Ada Lovelace");
    saveCheckedScreen(*window, folder / "form-dark.png");
}

void declarativeScreen(const std::filesystem::path& folder) {
    using declarative::State;
    using V = declarative::ViewValue;
    // The two switches start in different states; the tap further down turns "Hints" on, so the
    // finished picture shows both on.
    State<bool> sounds(true);
    State<bool> hints(false);
    // The host gets a closure and not a finished form, so the form can be built again from the
    // states' current values. The closure holds its own copies of both state objects.
    auto host = make<declarative::HostingController>([=] {
        return V::form({
                           V::section("Puzzles", {V::text("Daily puzzle"), V::text("Archive"),
                                                  V::text("Statistics")}),
                           V::section("Options", {V::toggle("Sounds", sounds.binding()),
                                                  V::toggle("Hints", hints.binding())
                                                      .accessibilityIdentifier("hints")}),
                           V::section("Account", {V::button("Sign out", [] {})}),
                       })
            .navigationTitle("Puzzle settings");
    });
    // Both states that the form binds are registered with the host, so a change made through a
    // toggle's binding can reach the screen.
    host->observe(sounds);
    host->observe(hints);
    auto navigation = make<NavigationController>(host);
    navigation->navigationBar()->setPrefersLargeTitles(true);
    // Built by hand instead of with newWindow, because the root here is the navigation controller
    // and no light or dark style is forced.
    auto window = make<Window>(Rect{{0, 0}, {390, 844}});
    window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // The form has to be built and laid out before the driver can find "hints" in the window and
    // tap it.
    sys::mainLoop().runUntilIdle();
    testing::tap(*testing::findView(window, "hints"));
    saveCheckedScreen(*window, folder / "declarative-list.png");
}

// Stands in for the work of both menu items: a coroutine that finishes at once with no alert to
// show.
sys::Task<std::optional<secretmenu::SecretMenuAlert>> noAlert() {
    co_return std::nullopt;
}

void secretMenuScreen(const std::filesystem::path& folder) {
    using namespace secretmenu;
    auto window = newWindow(UserInterfaceStyle::light);
    // The screen the menu's sheet is opened over shows above the sheet.
    window->rootViewController()->view()->setBackgroundColor(Color::sRGB(0.95, 0.95, 0.97, 1));
    torvportello::PortelloWitness portello;
    // An empty map in place of the witness's own lookup, so the menu has no ids to list from
    // there.
    portello._allIDs = [] { return std::map<std::string, torvportello::Portello::Id>{}; };
    const SecretMenu menu = SecretMenu::live(
        [] { return AccessLevel::vorbin; }, SecretMenu::ActivationStrategy::default_,
        Application::shared(), "Ardeno", portello,
        qbundle::QBundle(sys::Bundle(sys::Bundle::InfoDictionary{}, {}), false),
        lurkwell::Lurkwell::noop());
    // The closures capture the title and emoji by value, because the items are kept after this
    // helper has returned. The last closure reports that there is no further text.
    const auto content = [](std::string title, std::optional<std::string> emoji) {
        return SecretMenuItem::Content{title, [title] { return title; }, [emoji] { return emoji; },
                                       [] { return std::optional<std::string>(); }};
    };
    // The builder reaches `content` by reference, so it depends on this function still running
    // when it is called.
    menu.registerItems(AccessLevel::regular, [&] {
        return std::vector<SecretMenuItem>{
            SecretMenuItem::Toggle{content("Show solving timer", "⏱️"), true, [] { return true; },
                                   [](bool) { return noAlert(); }},
            SecretMenuItem::Action{content("Reset tutorials", std::nullopt), true,
                                   [] { return noAlert(); }},
        };
    });
    sys::mainLoop().runUntilIdle();

    // Three fingers held on the app's window until the menu shows.
    std::vector<std::shared_ptr<Touch>> touches;
    // The fingers are 75 points apart and centred on x = 195, half the window's width. The touches
    // are kept so that the very same ones can be lifted later.
    for (const double x : {120.0, 195.0, 270.0}) {
        touches.push_back(window->touchDown({x, 420}));
    }
    const auto root = window->rootViewController();
    // A long press needs time to pass, so the loop runs until the root presents something and not
    // just until it is idle. The fingers are lifted after that, since lifting them sooner would
    // end the press.
    sys::mainLoop().runUntil([&] { return root->presentedViewController() != nullptr; });
    for (const auto& touch : touches) {
        window->touchUp(touch);
    }
    sys::mainLoop().runUntilIdle();
    saveCheckedScreen(*window, folder / "secret-menu.png");
    // The menu is closed without animation and the loop drained while the menu, the witness and
    // the item helpers still exist.
    root->dismiss(false);
    sys::mainLoop().runUntilIdle();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: render_screens <folder>\n";
        // Wrong usage exits with 2, which a caller can tell from the 1 that stands for faulty
        // screens.
        return 2;
    }
    // The text engine has to be in place before the first screen, as labels are measured and drawn
    // with it.
    PangoTextEngine::install();
    const std::filesystem::path folder = argv[1];
    hudScreen(folder);
    formScreen(folder);
    declarativeScreen(folder);
    secretMenuScreen(folder);
    legalAcceptanceScreen(folder);
    consentBannerScreen(folder);
    privacySettingsScreen(folder);
    Application::shared().removeAllWindows();
    // Every picture is drawn first; faults then fail the program.
    return screenFaults() == 0 ? 0 : 1;
}
