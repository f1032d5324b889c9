// Typed registration and dequeuing on collection views, by each type's reuse identifier. A
// dequeued view of another type is a programming error that names both types.
#pragma once

#include "libs/ui/FrittleElements/ReusableCell.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/ui/CollectionView.hpp"

#include <memory>
#include <string>
#include <typeinfo>

namespace frittleelements {

// "<TypeName: 0x…>", the description of a dequeued view in messages.
std::string viewDescription(const sys::ui::View& view);

// The identifier comes from the type alone, so registering and dequeuing agree as long as both
// name the same class. Register a class before the first dequeue that asks for it.
template <class Cell>
void registerCell(sys::ui::CollectionView& view) {
    view.registerCellClass<Cell>(reuseIdentifier<Cell>());
}
// Headers and footers are registered under their element kind as well as the identifier, so one
// class can serve as both if it is registered for each.
template <class Header>
void registerHeader(sys::ui::CollectionView& view) {
    view.registerSupplementaryClass<Header>(sys::ui::elementKindSectionHeader,
                                            reuseIdentifier<Header>());
}
template <class Footer>
void registerFooter(sys::ui::CollectionView& view) {
    view.registerSupplementaryClass<Footer>(sys::ui::elementKindSectionFooter,
                                            reuseIdentifier<Footer>());
}

// Returns the cell as its own type, so callers need no cast of their own.
template <class Cell>
std::shared_ptr<Cell> dequeueReusableCell(sys::ui::CollectionView& view,
                                          const sys::ui::IndexPath& path) {
    auto dequeued = view.dequeueReusableCell(reuseIdentifier<Cell>(), path);
    // The cast checks the runtime type, so a subclass of Cell passes too, and the result shares
    // ownership with the dequeued pointer.
    auto typed = std::dynamic_pointer_cast<Cell>(dequeued);
    if (!typed) {
        sys::fatal("Dequeued wrong cell type. Expected " + sys::unqualifiedTypeName<Cell>() +
                   ", found " + viewDescription(*dequeued));
    }
    return typed;
}

// Works like the cell version, but the kind passed here must match the one used by registerHeader.
template <class Header>
std::shared_ptr<Header> dequeueReusableHeader(sys::ui::CollectionView& view,
                                              const sys::ui::IndexPath& path) {
    auto dequeued = view.dequeueReusableSupplementaryView(sys::ui::elementKindSectionHeader,
                                                          reuseIdentifier<Header>(), path);
    auto typed = std::dynamic_pointer_cast<Header>(dequeued);
    if (!typed) {
        sys::fatal("Dequeued wrong header type. Expected " + sys::unqualifiedTypeName<Header>() +
                   ", found " + viewDescription(*dequeued));
    }
    return typed;
}

// The footer counterpart, which finds only classes registered through the footer kind; a class
// registered just as a header does not count.
template <class Footer>
std::shared_ptr<Footer> dequeueReusableFooter(sys::ui::CollectionView& view,
                                              const sys::ui::IndexPath& path) {
    auto dequeued = view.dequeueReusableSupplementaryView(sys::ui::elementKindSectionFooter,
                                                          reuseIdentifier<Footer>(), path);
    auto typed = std::dynamic_pointer_cast<Footer>(dequeued);
    if (!typed) {
        sys::fatal("Dequeued wrong footer type. Expected " + sys::unqualifiedTypeName<Footer>() +
                   ", found " + viewDescription(*dequeued));
    }
    return typed;
}

} // namespace frittleelements
