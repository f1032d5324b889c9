// A view whose subviews all fill it.
#pragma once

#include "system/ui/View.hpp"

namespace frittlesca {

class ContainerView : public sys::ui::View {
public:
    using View::View;

    void layoutSubviews() override {
        View::layoutSubviews();
        for (const auto& subview : subviews()) {
            subview->setFrame(bounds());
        }
    }
};

} // namespace frittlesca
