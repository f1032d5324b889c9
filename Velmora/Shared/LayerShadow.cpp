/*
 * Puts design-tool shadow values on a layer, with an explicit path only when there is a spread.
 */
#include "Velmora/Shared/LayerShadow.hpp"

#include "system/ui/BezierPath.hpp"

namespace velmora {

void applyShadow(sys::ui::Layer& layer, const sys::ui::Color& color, double alpha, double x,
                 double y, double blur, double spread) {
    layer.setShadowColor(color);
    layer.setShadowOpacity(alpha);
    layer.setShadowOffset({x, y});
    layer.setShadowRadius(blur / 2);
    if (spread == 0) {
        layer.setShadowPath(std::nullopt);
        return;
    }
    // The path is fixed to the present bounds, so a later resize needs another call. A spread of 2
    // turns 100 by 50 into 104 by 54.
    const auto bounds = layer.bounds();
    layer.setShadowPath(sys::ui::BezierPath::rect(
        {{bounds.origin.x - spread, bounds.origin.y - spread},
         {bounds.size.width + 2 * spread, bounds.size.height + 2 * spread}}));
}

} // namespace velmora
