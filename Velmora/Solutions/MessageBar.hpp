// A short message in a dark bar over a screen, above the screen's banner space, that goes away
// by itself: the solution list's and the history's errors and notices.
#pragma once

#include "system/ui/Label.hpp"
#include "system/ui/View.hpp"

#include <chrono>
#include <memory>
#include <string>

namespace velmora {

class MessageBar : public sys::ui::View {
public:
    static constexpr const char* identifier = "MessageBar";
    static constexpr double defaultBottomInset = 58;
    static constexpr std::chrono::milliseconds defaultDuration{4500};

    /// A bar laid over `view`, `bottomInset` points above the top of `bannerSpace` (above the
    /// bottom safe area when there is no banner space or it has no height).
    static std::shared_ptr<MessageBar> attach(sys::ui::View& view, const sys::ui::View* bannerSpace,
                                              double bottomInset = defaultBottomInset);
    /// Shows the text and removes the bar after `duration` on the main loop.
    void show(const std::string& text, std::chrono::milliseconds duration = defaultDuration);

    void didInit() override;
    void layoutSubviews() override;

    std::shared_ptr<sys::ui::Label> textLabel;
};

} // namespace velmora
