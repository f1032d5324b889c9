/*
 * Compares the first alert in the tree whose binding reads true with what the host presents, then
 * dismisses, leaves things alone or presents. The weak reference to its last alert tells its own
 * presentation from others.
 */
#include "system/ui/declarative/AlertPresenter.hpp"

#include "system/ui/declarative/ViewNode.hpp"

namespace sys::ui::declarative {

void AlertPresenter::update(ViewController& host, const ViewNode& root) {
    const AlertValue* wanted = nullptr;
    forEachNode(root, [&wanted](const ViewNode& node) {
        const auto& alert = node.value->alertValue();
        if (!wanted && alert && alert->isPresented.get()) {
            wanted = &*alert;
        }
    });
    const std::shared_ptr<AlertController> shown = shown_.lock();
    const bool showing = shown && host.presentedViewController() == shown;
    if (!wanted) {
        if (showing) {
            host.dismiss(false);
        }
        return;
    }
    // This also covers its own alert still showing, which keeps the title and buttons it was made
    // with.
    if (host.presentedViewController()) {
        return;
    }
    auto alert = make<AlertController>(wanted->title, wanted->message, AlertControllerStyle::alert);
    for (const AlertButton& button : wanted->buttons) {
        // The handler copies the binding and action, so it does not depend on `wanted` later.
        alert->addAction(make<AlertAction>(
            button.title, button.style,
            [isPresented = wanted->isPresented, action = button.action](AlertAction&) {
                isPresented.set(false);
                if (action) {
                    action();
                }
            }));
    }
    shown_ = alert;
    host.present(alert, true);
}

} // namespace sys::ui::declarative
