#include "libs/staff_menu/Implementation/Screens/PushedScreen.hpp"

namespace secretmenu {
namespace {

namespace ui = sys::ui::declarative;

// Lives as long as the pushed screen's host holds the screen it drew last, which is until the
// screen is closed.
class ShownScreen {
public:
    ShownScreen(std::weak_ptr<ViewStateStore> store, std::string screen,
                std::function<void()> onClose)
        : store_(std::move(store))
        , screen_(std::move(screen))
        , onClose_(std::move(onClose)) {}
    ShownScreen(const ShownScreen&) = delete;
    ShownScreen& operator=(const ShownScreen&) = delete;
    ~ShownScreen() {
        if (const auto store = store_.lock()) {
            store->dropScreen(screen_);
        }
        if (onClose_) {
            onClose_();
        }
    }

private:
    std::weak_ptr<ViewStateStore> store_;
    std::string screen_;
    std::function<void()> onClose_;
};

} // namespace

std::function<ui::ViewValue()> pushedScreen(const ViewContext& context, ContextView body,
                                            std::function<void()> onOpen,
                                            std::function<void()> onClose) {
    return [context = context.pushedScreen(), body = std::move(body), onOpen = std::move(onOpen),
            onClose = std::move(onClose)] {
        context.store->beginDrawing(context.screen);
        const auto shownSlot = context.slot<std::weak_ptr<ShownScreen>>(
            "shown", [] { return new std::weak_ptr<ShownScreen>(); });
        std::shared_ptr<ShownScreen> shown = shownSlot->lock();
        if (!shown) {
            shown = std::make_shared<ShownScreen>(context.store, context.screen, onClose);
            *shownSlot = shown;
            if (onOpen) {
                onOpen();
            }
        }
        ui::ViewValue screen = body(context);
        // The screen's host holds what it drew last, and with it the shown screen; the screen's
        // own on-appear action still runs.
        std::function<void()> appear = screen.appearAction();
        return std::move(screen).onAppear([appear = std::move(appear), shown] {
            if (appear) {
                appear();
            }
        });
    };
}

} // namespace secretmenu
