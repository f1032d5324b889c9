/*
 * Words two share managers at construction, one for a solution and one for the app, and keeps them
 * in a single shared object. Sharing the app draws a plain picture in memory and passes it to the
 * app's manager, which presents the sheet with those texts.
 */
#include "Velmora/Share/ShareManager.hpp"

#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/ProductName.hpp"
#include "system/bundle/Bundle.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

// The same key is filled twice: mail gets the product name as an HTML link, while the other texts
// get the bare name followed by a space and the page address.
void word(OrmelShareManager& manager, const std::string& key) {
    const std::string name = productName;
    const std::string link = std::string("<html><body><a href=\"") +
                             ShareManager::productPageAddress + "\">" + name + "</a></body></html>";
    const std::string sentence =
        formatLocalized(key, name) + " " + ShareManager::productPageAddress;
    manager.textForEmail = formatLocalized(key, link);
    manager.letterSubjectForEmail =
        sys::Bundle::main().localizedString("Look how I'm solving math now!");
    manager.textForTwitter = sentence;
    manager.hashtag = std::string("#") + productName;
    manager.defaultTextToShare = sentence;
}

} // namespace

ShareManager::ShareManager() {
    word(solutionShareManager, "Solved with: %@");
    word(appShareManager, "Solved any equation with %@");
}

// Built on the first call, which is also when the texts are looked up; they aren't worded again
// later.
ShareManager& ShareManager::shared() {
    static ShareManager manager;
    return manager;
}

std::shared_ptr<const Image> appSharingImage() {
    // The app's sharing picture: the brand's green, 600 × 600 pixels.
    constexpr int side = 600;
    const auto green = colorWithHex("#00de96").rgba();
    // Adding 0.5 rounds to the nearest byte, because the cast merely cuts off: 221.9999 becomes
    // 222 instead of 221. The value has to lie between 0 and 1.
    const auto channel = [](double value) { return static_cast<std::uint8_t>(value * 255 + 0.5); };
    // Four bytes per pixel, 1,440,000 in all, with the last one set to 255 for full opacity.
    ImagePixels pixels(static_cast<std::size_t>(side) * side * 4, 0);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = channel(green.red);
        pixels[i + 1] = channel(green.green);
        pixels[i + 2] = channel(green.blue);
        pixels[i + 3] = 255;
    }
    return std::make_shared<const Image>(Size{side, side}, 1, ImageOrientation::up,
                                         std::move(pixels));
}

void ShareManager::shareApp(ViewController& presenter, const std::shared_ptr<View>& sender,
                            OrmelShareManager::Completion completion) {
    appShareManager.shareActivityWithImage(appSharingImage(), presenter, sender, true, std::nullopt,
                                           std::move(completion));
}

} // namespace velmora
