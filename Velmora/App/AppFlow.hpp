// What the user sees after the launch screen, run once when the coordinator releases it: the legal
// and consent flow (when the backend settings enable it), the main screen as the window's root,
// the onboarding, and what follows it.
#pragma once

#include "libs/legal/Interface/LegalAcceptanceConfiguration.hpp"
#include "system/runtime/Task.hpp"

#include <memory>

namespace velmora {

class AppDelegate;
class MainViewController;

sys::Task<> runAppFlow(std::shared_ptr<AppDelegate> delegate);
sys::Task<> runLegalAndConsentFlow(std::shared_ptr<AppDelegate> delegate);
torvlegal::LegalAcceptanceConfiguration makeLegalAcceptanceConfiguration();
// Creates the main screen, makes it the window's root and starts the onboarding over it.
void showMainScreen(AppDelegate& delegate);
void didFinishOnboarding(AppDelegate& delegate,
                         const std::shared_ptr<MainViewController>& mainViewController);

} // namespace velmora
