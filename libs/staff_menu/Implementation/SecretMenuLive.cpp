/*
 * Assembles the menu and returns it as a set of functions. Those functions share ownership of the
 * item storage, while the view provider holds it weakly, so the presenting side does not keep the
 * items alive by itself. The activation observer and its presentation manager are made in a later
 * turn of the main loop and put in a process-wide slot; until then, requests to present or dismiss
 * do nothing. The application is captured by reference and must outlive all of this.
 */
#include "libs/staff_menu/Implementation/SecretMenuLive.hpp"

#include "libs/foundation/ViewHelpers.hpp"
#include "libs/staff_menu/Implementation/OpenedEvent.hpp"
#include "libs/staff_menu/Implementation/Screens/SecretMenuView.hpp"
#include "system/runtime/MainLoop.hpp"

namespace secretmenu {
namespace {

void dismissTopMost(const sys::ui::Application& application) {
    const auto window = firstSceneKeyWindow(application);
    if (const auto top = window ? tamblin::topMostViewController(*window) : nullptr) {
        top->dismiss(true);
    }
}

// Builds the root view anew from the storage's current content each time it is called. If the
// storage is gone the result is an empty view, which the hosting controller shows as a blank
// screen.
AnyView menuView(const std::weak_ptr<ItemStorage>& weak, sys::ui::Application& application,
                 const std::function<void()>& trackOpened) {
    const auto storage = weak.lock();
    if (!storage) {
        return AnyView();
    }
    // Held weakly so that a root view does not keep the manager alive. It is empty if the manager
    // has not been made yet.
    const std::weak_ptr<SecretMenuPresentationManager> manager = presentationManagerSlot();
    SecretMenuRootContent root = storage->rootContent([manager] { return pinItem(manager); });
    return AnyView(SecretMenuView{
        [weak, &application] {
            // The storage serves as a sign of life here: after it is gone, closing dismisses
            // nothing.
            if (weak.lock()) {
                dismissTopMost(application);
            }
        },
        std::move(root.pinItem),
        std::move(root.universalItems),
        std::move(root.vorbinItems),
        std::move(root.title),
        std::shared_ptr<ForceViewUpdater>(storage, &storage->forceUpdater()),
        trackOpened,
    });
}

} // namespace

// Returns a reference so that the setup below can fill the slot. It is null until then, so callers
// test it at each use; setting up another live menu replaces the manager.
std::shared_ptr<SecretMenuPresentationManager>& presentationManagerSlot() {
    // Never destroyed: the manager's windows must not go away after the application object.
    static auto* slot = new std::shared_ptr<SecretMenuPresentationManager>();
    return *slot;
}

// Passes everything on and leaves the network inspector at its default.
SecretMenu SecretMenu::live(std::function<AccessLevel()> accessLevelProvider,
                            ActivationStrategy activationStrategy,
                            sys::ui::Application& application, std::string appName,
                            torvportello::PortelloWitness portello, qbundle::QBundle qBundle,
                            const lurkwell::Lurkwell& lurkwell) {
    return liveSecretMenu(std::move(accessLevelProvider), activationStrategy, application,
                          std::move(appName), std::move(portello), std::move(qBundle), lurkwell);
}

SecretMenu liveSecretMenu(std::function<AccessLevel()> accessLevelProvider,
                          SecretMenu::ActivationStrategy activationStrategy,
                          sys::ui::Application& application, std::string appName,
                          torvportello::PortelloWitness portello, qbundle::QBundle qBundle,
                          const lurkwell::Lurkwell& lurkwell,
                          NetworkInspectorWitness networkInspector) {
    const lurkwell::Lurkwell menuLurkwell =
        lurkwell.pullback(std::vector<std::string>{"secret_menu"});
    // The access level provider is copied here, not moved, because the storage needs it below.
    const auto trackOpened = makeTrackOpened(accessLevelProvider, menuLurkwell);

    auto provider = std::make_shared<StandardItemsProvider>();
    provider->ids.portello = std::move(portello);
    provider->ids.presentShareController = [](const std::string& text) {
        // Posting moves the work to the main loop, which the observer requires, and reads the slot
        // at the time of sharing; at this point in the setup it may still be null.
        sys::mainLoop().post([text] {
            if (const auto& manager = presentationManagerSlot()) {
                manager->activationObserver()->share(text);
            }
        });
    };
    provider->networkInspector.inspector = std::move(networkInspector);
    provider->lurkwell.lurkwell = menuLurkwell;

    const auto storage = ItemStorage::make(std::move(qBundle), std::move(appName),
                                           accessLevelProvider, standardItems(provider));
    const std::weak_ptr<ItemStorage> weak = storage;
    const auto viewProvider = [weak, &application, trackOpened] {
        return menuView(weak, application, trackOpened);
    };

    // Gestures and windows belong to the main thread, and this function may be called before a key
    // window exists. The block holds the storage, so the storage lasts at least until the observer
    // is set up, even if the returned menu is dropped at once.
    sys::mainLoop().post([storage, viewProvider, activationStrategy, &application] {
        auto observer = std::make_shared<SecretMenuActivationObserver>(
            viewProvider, activationStrategy, application);
        observer->installActivationGestures();
        presentationManagerSlot() = SecretMenuPresentationManager::make(observer);
    });

    // The functions are matched to the menu's members by position, so their order matters.
    return SecretMenu{
        [storage](AccessLevel level, const std::function<std::vector<SecretMenuItem>()>& items) {
            storage->registerItems(level, items);
        },
        [storage](const std::function<std::vector<SecretMenuStandardItem>()>& items) {
            storage->registerStandardItems(items);
        },
        [] {
            if (const auto& manager = presentationManagerSlot()) {
                manager->activationObserver()->presentMenu();
            }
        },
        [] {
            const auto& manager = presentationManagerSlot();
            // Without this check, a dismissal while the menu is closed would close whatever other
            // controller is on top.
            if (!manager || !manager->activationObserver()->isMenuPresented) {
                return;
            }
            const auto& observer = manager->activationObserver();
            // The flag and the listener are updated at once, without waiting for the hosting
            // controller to be released after its animated dismissal.
            observer->isMenuPresented = false;
            if (observer->didUpdateSecretMenuVisibility) {
                observer->didUpdateSecretMenuVisibility(false);
            }
            dismissTopMost(observer->application());
        },
        [storage, viewProvider] { return viewProvider(); },
    };
}

} // namespace secretmenu
