// Stands for the platform's first responder: the one view that takes typed text (a text field or
// text view while it edits), kept weakly for the process.
#pragma once

#include <memory>

namespace sys::ui {

class View;

class FirstResponder {
public:
    static std::shared_ptr<View> current();
    static void set(const std::shared_ptr<View>& view);
    static void clear(const View* view);
};

} // namespace sys::ui
