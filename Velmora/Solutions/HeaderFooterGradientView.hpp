// The white fade at the top and bottom of a steps card: solid white for three quarters of its
// run, clearing over the last quarter.
#pragma once

#include "system/ui/View.hpp"

namespace velmora {

class HeaderFooterGradientView : public sys::ui::View {
public:
    /// A fade from `startPoint` (white) to `endPoint` (clear), in unit coordinates of the view.
    static std::shared_ptr<HeaderFooterGradientView> makeFade(sys::ui::Point startPoint,
                                                              sys::ui::Point endPoint);

protected:
    std::shared_ptr<sys::ui::Layer> makeLayer() const override;
};

} // namespace velmora
