/*
 * Builds a message box in code, puts it on top of a host view and schedules its removal on the
 * main loop. Nothing is kept between calls, so a second call while the first box is up adds
 * another one with its own timer.
 */
#include "Velmora/Capture/CaptureSnackbar.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/Label.hpp"

namespace velmora {

using namespace sys::ui;

void CaptureSnackbar::show(const std::shared_ptr<View>& host, const std::shared_ptr<View>& above,
                           const std::string& text) {
    if (!host) {
        return;
    }
    auto box = make<View>();
    box->setAccessibilityIdentifier(identifier);
    box->setBackgroundColor(Color::sRGB(0.16, 0.17, 0.2, 0.95));
    box->layer()->setCornerRadius(8);
    box->setUserInteractionEnabled(false);
    auto label = make<Label>();
    label->setText(text);
    label->setTextColor(Color::white());
    label->setFont(Font::systemFont(15));
    label->setNumberOfLines(2);
    box->addSubview(label);
    const Rect area = host->bounds();
    const double bottom = above ? above->frame().minY() : area.height();
    // The frame of `above` is used unconverted, so it must be in the host's coordinates. If it
    // starts at y = 700, the box runs from 590 to 642.
    const Rect frame{{16, bottom - bottomInset - 52}, {area.width() - 32, 52}};
    box->setFrame(frame);
    label->setFrame(Rect{{16, 0}, {frame.width() - 32, frame.height()}});
    box->setAutoresizingMask(flexibleWidth | flexibleTopMargin);
    host->addSubview(box);
    std::weak_ptr<View> weakBox = box;
    // The weak pointer lets the box go earlier together with its host; the timer then does
    // nothing.
    sys::mainLoop().postAfter(duration, [weakBox] {
        if (auto shown = weakBox.lock()) {
            shown->removeFromSuperview();
        }
    });
}

} // namespace velmora
