// Stands for the button of the swipeable-table-cells kit: a button shown beside a swiped row,
// made by the kit's factory with a title, a background colour, content insets and a tap callback
// that answers whether the row closes its buttons. Only the button is stood in for here.
#pragma once

#include "system/ui/Button.hpp"

#include <functional>
#include <string>

namespace sys::sdk::swipecells {

class SwipeButton : public sys::ui::Button {
public:
    using Callback = std::function<bool(SwipeButton&)>;

    // The kit's button factory; `make<T>` of this constructor.
    SwipeButton(std::string title, sys::ui::Color backgroundColor, sys::ui::EdgeInsets insets,
                Callback callback);
    void didInit() override;

    // What a tap on the button does: runs the callback; true when the row closes its buttons
    // (false without a callback).
    bool tap();

private:
    std::string title_;
    sys::ui::Color backgroundColor_;
    sys::ui::EdgeInsets insets_;
    Callback callback_;
};

} // namespace sys::sdk::swipecells
