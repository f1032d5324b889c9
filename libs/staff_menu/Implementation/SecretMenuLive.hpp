// The live secret menu: the registry the libraries register with, the presentation set up on
// the next main-queue turn, the root view built per access level, and the "opened" event.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/staff_menu/Implementation/SecretMenuPresentationManager.hpp"
#include "libs/staff_menu/Implementation/StandardItems/StandardItemsProvider.hpp"
#include "libs/staff_menu/Interface/SecretMenu.hpp"
#include "libs/storage/QBundle/QBundle.hpp"
#include "libs/storage/TorvPortello/PortelloWitness.hpp"
#include "system/ui/Application.hpp"

#include <functional>
#include <memory>
#include <string>

namespace secretmenu {

// The process's presentation manager: empty until the set-up has run; main thread only.
std::shared_ptr<SecretMenuPresentationManager>& presentationManagerSlot();

// Builds the live client; the network inspector is the shared one unless a test gives its own.
SecretMenu
liveSecretMenu(std::function<AccessLevel()> accessLevelProvider,
               SecretMenu::ActivationStrategy activationStrategy, sys::ui::Application& application,
               std::string appName, torvportello::PortelloWitness portello,
               qbundle::QBundle qBundle, const lurkwell::Lurkwell& lurkwell,
               NetworkInspectorWitness networkInspector = NetworkInspectorWitness::live());

} // namespace secretmenu
