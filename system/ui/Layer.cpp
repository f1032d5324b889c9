/*
 * Keeps both ends of the layer tree in step: a parent shares ownership of its sublayers, and each
 * refers back weakly.
 */
#include "system/ui/Layer.hpp"

#include <algorithm>

namespace sys::ui {

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    insertSublayer(layer, sublayers_.size());
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
    if (!layer || layer.get() == this) {
        return;
    }
    // `layer` may refer to an entry of the old parent's list, which the removal erases.
    const std::shared_ptr<Layer> keep = layer;
    keep->removeFromSuperlayer();
    // Clamped after the removal, which shortens this list when the layer was already in it.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<long>(index), keep);
    keep->superlayer_ = sharedAs<Layer>();
}

void Layer::removeFromSuperlayer() {
    if (auto parent = superlayer_.lock()) {
        std::erase_if(parent->sublayers_, [this](const auto& l) { return l.get() == this; });
    }
    superlayer_.reset();
}

} // namespace sys::ui
