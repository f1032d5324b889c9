/*
 * Draws the first-acceptance screen from fixed sample data, in a phone-sized window. It is
 * presented through the legal library's own flow, and the picture is taken once pending work has
 * been pumped. The callbacks given to the screen are empty, as nothing is tapped.
 */
#include "tools/screens/LegalAcceptanceScreen.hpp"

#include "Velmora/App/AppFlow.hpp"
#include "libs/legal/Implementation/LegalAcceptanceVC.hpp"
#include "libs/legal/Implementation/LegalFlow.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "tools/screens/CheckedScreen.hpp"

using namespace sys::ui;

void legalAcceptanceScreen(const std::filesystem::path& folder) {
    auto window = make<Window>(Rect{{0, 0}, {390, 844}});
    window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    // A plain controller gives the flow a root to present over.
    window->setRootViewController(make<ViewController>());
    window->makeKeyAndVisible();

    // The date is fixed rather than the current time, so the sample data is the same on every run.
    const torvlegal::LegalAcceptanceClient::LegalAcceptance acceptance{
        torvlegal::LegalAcceptanceClient::FirstAcceptance{"2", "3"},
        {*sys::URL::fromString("https://legal.example/privacy"), std::nullopt,
         *sys::URL::fromString("https://legal.example/terms"), sys::Date::fromUnix(1714557600),
         std::nullopt}};
    const auto screen = make<torvlegal::LegalAcceptanceVC>(
        acceptance, [](torvlegal::LegalAcceptanceClient::Kind) -> sys::Task<> { co_return; }, [] {},
        velmora::makeLegalAcceptanceConfiguration(), vesko::VeskoWitness::noop(),
        lurkwell::Lurkwell::noop(), [] {});
    torvlegal::presentLegalFlowScreen(screen, {torvlegal::LegalAcceptanceNavigation::Root{window}});
    testing::pump();
    saveCheckedScreen(*window, folder / "legal-acceptance.png");
}
