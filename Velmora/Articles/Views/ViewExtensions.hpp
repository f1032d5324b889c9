// Small view and picture helpers screens across the app share: a busy spinner beside a button's
// title, cropping a picture by its bitmap, a view drawn into a picture, and corner rounding
// that clips.
#pragma once

#include "system/ui/BarButtonItem.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/View.hpp"

#include <memory>
#include <optional>
#include <string>

namespace velmora {

/// The tag of the spinner `setLoading` adds.
inline constexpr long loadingSpinnerTag = 9876;

/// true: lays the button out, then a spinner (one, also when called again) 16 points right of the
/// title, vertically centred, in the
/// disabled title colour, turning; false: removes it. Enabled state and title stay as they are.
void setLoading(sys::ui::Button& button, bool loading);

/// The part of the image inside `rect` (points, in the bitmap's own unrotated coordinates),
/// with the image's scale and orientation; none when the image has no bitmap or the rectangle
/// is not inside it.
std::optional<sys::ui::Image> croppedImage(const sys::ui::Image& image, const sys::ui::Rect& rect);

/// The view's hierarchy drawn at its bounds' size and the main screen's scale.
sys::ui::Image renderedImage(sys::ui::View& view);

/// A plain bar button item showing the bundle's picture `imageName` in `tint` (the picture is a
/// mask: only its alpha counts), at the main screen's scale, sending `action` to `target`.
/// Without such a picture it shows a ring of the bar's icon size in `tint`, so that the item can
/// still be seen and tapped.
std::shared_ptr<sys::ui::BarButtonItem>
imageBarButtonItem(const std::string& imageName, const sys::ui::Color& tint,
                   const std::shared_ptr<sys::ui::Object>& target, std::string action);

/// The picture with every pixel in `tint`, its alpha the picture's times the tint's.
sys::ui::Image tinted(const sys::ui::Image& image, const sys::ui::Color& tint);

/// Rounds the view's corners by `radius` and clips its content to them.
void setCornerRadius(sys::ui::View& view, double radius);

} // namespace velmora
