/*
 * Decorates buttons and layers, and makes new pictures out of existing ones by working on their
 * pixel bytes. Cropping and tinting count on four bytes per pixel, the crop also on rows without
 * padding, and both leave the source as it was. The bar item builder passes a picture it finds
 * through the tinting helper and draws a substitute when there is none. No spinner is remembered
 * here: its tag in the button's view tree is what finds it again.
 */
#include "Velmora/Articles/Views/ViewExtensions.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/ConsoleLog.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/NamedImage.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velmora {

namespace {

void removeSpinner(sys::ui::Button& button) {
    // The cast yields null when nothing has the tag or when the tagged view is of another type,
    // and then nothing is removed.
    if (auto spinner = std::dynamic_pointer_cast<sys::ui::ActivityIndicatorView>(
            button.viewWithTag(loadingSpinnerTag))) {
        spinner->stopAnimating();
        spinner->removeFromSuperview();
    }
}

} // namespace

void setLoading(sys::ui::Button& button, bool loading) {
    // Runs for both values: true replaces an earlier spinner with one at the newly measured place,
    // and false on a button without a spinner changes nothing.
    removeSpinner(button);
    if (!loading) {
        return;
    }
    auto spinner = sys::ui::make<sys::ui::ActivityIndicatorView>();
    // The title's frame is read next, so pending layout has to be settled first or the spinner
    // would be placed by an old frame.
    button.layoutIfNeeded();
    const auto title = button.titleLabel()->frame();
    // The spinner's centre, not its left edge, lies 16 points past the title: a title at x 40, 100
    // wide, in a button 48 high gives (156, 24).
    spinner->setCenter({title.origin.x + title.size.width + 16, button.bounds().size.height / 2});
    spinner->setColor(button.titleColor(sys::ui::disabledState));
    spinner->setTag(loadingSpinnerTag);
    button.addSubview(spinner);
    spinner->startAnimating();
}

std::optional<sys::ui::Image> croppedImage(const sys::ui::Image& image, const sys::ui::Rect& rect) {
    if (!image.hasPixels()) {
        return std::nullopt;
    }
    const double scale = image.scale();
    // At scale 3 an x of 10.4 points is 31.2 and becomes pixel 31. Origin and size are rounded
    // separately.
    const auto left = static_cast<long>(std::lround(rect.origin.x * scale));
    const auto top = static_cast<long>(std::lround(rect.origin.y * scale));
    const auto width = static_cast<long>(std::lround(rect.size.width * scale));
    const auto height = static_cast<long>(std::lround(rect.size.height * scale));
    // Tested on the rounded pixels, because the copy below relies on them without further checks.
    // A side under half a pixel rounds to 0 and gives no picture.
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > image.pixelWidth() ||
        top + height > image.pixelHeight()) {
        return std::nullopt;
    }
    const auto pixels = image.pixels();
    const auto rowBytes = static_cast<std::size_t>(image.pixelWidth()) * 4;
    sys::ui::ImagePixels cropped;
    cropped.reserve(static_cast<std::size_t>(width * height) * 4);
    // Rows are copied one by one to skip the pixels beside the crop. In a bitmap 100 pixels wide,
    // row 2 with left 5 starts at byte 2 * 400 + 20 = 820.
    for (long row = top; row < top + height; ++row) {
        const auto start =
            pixels.begin() +
            static_cast<std::ptrdiff_t>(row * rowBytes + static_cast<std::size_t>(left) * 4);
        cropped.insert(cropped.end(), start, start + width * 4);
    }
    const double shownWidth = static_cast<double>(width) / scale;
    const double shownHeight = static_cast<double>(height) / scale;
    // The crop is measured in the bitmap but the image's size is the one shown, so a turned image
    // swaps the sides: 60 by 40 pixels at scale 2 become 20 by 30 points.
    const auto size = image.isTurned() ? sys::ui::Size{shownHeight, shownWidth}
                                       : sys::ui::Size{shownWidth, shownHeight};
    return sys::ui::Image(size, scale, image.imageOrientation(), std::move(cropped));
}

sys::ui::Image renderedImage(sys::ui::View& view) {
    return sys::ui::render(view, sys::ui::Screen::main().scale());
}

void setCornerRadius(sys::ui::View& view, double radius) {
    view.layer()->setCornerRadius(radius);
    view.setClipsToBounds(true);
}

sys::ui::Image tinted(const sys::ui::Image& image, const sys::ui::Color& tint) {
    if (!image.hasPixels()) {
        return image;
    }
    const auto rgba = tint.rgba();
    const auto channel = [](double value) {
        // Clamped before the conversion, since a byte cannot hold a value above 255: a component
        // of 1.2 gives 255, not 306 cut down to 50.
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    const std::uint8_t red = channel(rgba.red);
    const std::uint8_t green = channel(rgba.green);
    const std::uint8_t blue = channel(rgba.blue);
    const double alpha = std::clamp(rgba.alpha, 0.0, 1.0);
    const auto source = image.pixels();
    sys::ui::ImagePixels pixels(source.begin(), source.end());
    for (std::size_t index = 0; index + 3 < pixels.size(); index += 4) {
        pixels[index] = red;
        pixels[index + 1] = green;
        pixels[index + 2] = blue;
        // The old alpha is read and scaled in place: 128 under a tint alpha of 0.5 becomes 64, and
        // a clear pixel stays clear.
        pixels[index + 3] = static_cast<std::uint8_t>(std::lround(pixels[index + 3] * alpha));
    }
    return sys::ui::Image(image.size(), image.scale(), image.imageOrientation(), std::move(pixels));
}

std::shared_ptr<sys::ui::BarButtonItem>
imageBarButtonItem(const std::string& imageName, const sys::ui::Color& tint,
                   const std::shared_ptr<sys::ui::Object>& target, std::string action) {
    const double scale = sys::ui::Screen::main().scale();
    auto item = sys::ui::make<sys::ui::BarButtonItem>();
    if (const auto picture = sys::ui::imageNamed(imageName, sys::Bundle::main(), scale)) {
        item->setImage(std::make_shared<const sys::ui::Image>(tinted(*picture, tint)));
    } else {
        sys::ui::consoleLog("Bar button picture \"" + imageName + "\" is missing");
        constexpr double side = 24;
        const sys::ui::ImageRenderer renderer(sys::ui::Size{side, side}, scale);
        item->setImage(std::make_shared<const sys::ui::Image>(
            renderer.image([&tint](sys::ui::DrawingContext& context) {
                // Inset by 4 points on each side, the oval is 16 wide, so the outer half of the 2
                // point stroke still fits in the picture.
                context.stroke(sys::ui::BezierPath::ovalIn({{4, 4}, {side - 8, side - 8}}), tint,
                               2);
            })));
    }
    item->setStyle(sys::ui::BarButtonItemStyle::plain);
    item->setTarget(target);
    item->setAction(std::move(action));
    return item;
}

} // namespace velmora
