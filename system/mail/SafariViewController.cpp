#include "system/mail/SafariViewController.hpp"

namespace sys::mail {

void SafariViewController::done() {
    auto self = sharedAs<SafariViewController>();
    dismiss(true, [self] {
        if (self->delegate_) {
            self->delegate_->didFinish(*self);
        }
    });
}

} // namespace sys::mail
