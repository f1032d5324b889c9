// Stands for the platform's trait collection: the interface style, size classes, idiom and
// scale a view is shown with.
#pragma once

#include "system/ui/geometry/Color.hpp"

namespace sys::ui {

enum class UserInterfaceStyle { unspecified, light, dark };
enum class UserInterfaceSizeClass { unspecified, compact, regular };
enum class UserInterfaceIdiom { unspecified, phone, pad };

struct TraitCollection {
    UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::unspecified;
    UserInterfaceSizeClass horizontalSizeClass = UserInterfaceSizeClass::unspecified;
    UserInterfaceSizeClass verticalSizeClass = UserInterfaceSizeClass::unspecified;
    UserInterfaceIdiom userInterfaceIdiom = UserInterfaceIdiom::unspecified;
    double displayScale = 0;

    // True when colours resolve differently under the two collections (their styles differ).
    bool hasDifferentColorAppearance(const TraitCollection& other) const {
        return userInterfaceStyle != other.userInterfaceStyle;
    }

    // The plain colour a (possibly dynamic) colour shows with these traits.
    Color resolve(const Color& color) const {
        return color.resolved(userInterfaceStyle == UserInterfaceStyle::dark);
    }

    friend bool operator==(const TraitCollection&, const TraitCollection&) = default;
};

} // namespace sys::ui
