#include "tools/screens/LegalAcceptanceScreen.hpp"

#include "libs/legal/Implementation/LegalAcceptanceVC.hpp"
#include "libs/legal/Implementation/LegalFlow.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/Screenshot.hpp"
#include "system/ui/testing/TouchDriver.hpp"

using namespace sys::ui;

void legalAcceptanceScreen(const std::filesystem::path& folder) {
    auto window = make<Window>(Rect{{0, 0}, {390, 844}});
    window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    window->setRootViewController(make<ViewController>());
    window->makeKeyAndVisible();

    const Color ink = Color::sRGB(0.11, 0.12, 0.2, 1);
    const Color accent = Color::sRGB(0.33, 0.27, 0.92, 1);
    const torvlegal::LegalAcceptanceConfiguration configuration(
        {Color::sRGB(0.98, 0.97, 1, 1), accent, Color::white(), ink, ink,
         Color::sRGB(0.35, 0.36, 0.45, 1), ink, accent, Color::sRGB(0.8, 0.78, 1, 1),
         Color::sRGB(0.35, 0.36, 0.45, 1)},
        torvlegal::LegalAcceptanceConfiguration::Fonts(), {},
        torvlegal::LegalAcceptanceConfiguration::DefaultURL{},
        torvlegal::LegalAcceptanceConfiguration::DefaultURL{},
        torvlegal::LegalAcceptanceConfiguration::SupportedFlowKind::handleAllScreens,
        std::string("Welcome to Velmora"),
        std::string("Snap a maths problem and get every step explained."), std::nullopt);
    const torvlegal::LegalAcceptanceClient::LegalAcceptance acceptance{
        torvlegal::LegalAcceptanceClient::FirstAcceptance{"2", "3"},
        {*sys::URL::fromString("https://legal.example/privacy"), std::nullopt,
         *sys::URL::fromString("https://legal.example/terms"), sys::Date::fromUnix(1714557600),
         std::nullopt}};
    const auto screen = make<torvlegal::LegalAcceptanceVC>(
        acceptance, [](torvlegal::LegalAcceptanceClient::Kind) -> sys::Task<> { co_return; }, [] {},
        configuration, vesko::VeskoWitness::noop(), lurkwell::Lurkwell::noop(), [] {});
    torvlegal::presentLegalFlowScreen(screen, {torvlegal::LegalAcceptanceNavigation::Root{window}});
    testing::pump();
    testing::saveScreenshot(*window, folder / "legal-acceptance.png", 1);
}
