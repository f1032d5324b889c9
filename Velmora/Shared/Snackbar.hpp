// A message bar that slides up from the bottom of a screen, above its banner space, and slides
// away after a while. Its content comes from a nib: the one named by the caller, or the default
// one named after the bar's class ("Snackbar").
#pragma once

#include "system/ui/Label.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/View.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

class Snackbar : public sys::ui::View {
public:
    // The tag that finds a container's snackbar.
    static constexpr long viewTag = 58924;
    static constexpr double slideDuration = 0.3;
    // Height and showing time of the screens' short notices (a failed load, no connection).
    static constexpr double noticeHeight = 58;
    static constexpr long noticeMilliseconds = 4500;
    // The accessibility identifier of a content nib's close button.
    static constexpr const char* closeButtonIdentifier = "closeBtn";

    explicit Snackbar(sys::ui::Rect frame = {},
                      std::optional<std::string> contentNibName = std::nullopt)
        : sys::ui::View(frame)
        , contentNibName(std::move(contentNibName)) {}
    // Runs `setupLayout`.
    void didInit() override;

    // Installs a new, hidden snackbar at the bottom of `container`, on top of `above` when that
    // is given (its bottom at that view's top), else on the container's bottom. Without `above`,
    // or when it has no height, the height grows by the container's bottom safe-area inset. A
    // snackbar the container already shows slides away and is removed.
    static std::shared_ptr<Snackbar> attach(sys::ui::View& container,
                                            const std::shared_ptr<sys::ui::View>& above,
                                            std::optional<std::string> contentNibName,
                                            double height);

    // Slides away the snackbar `container` shows, if any, and removes it.
    static void dismissShown(sys::ui::View& container);

    // Shows the text, slides in, and after the milliseconds on the main loop dismisses itself.
    virtual void show(const std::string& text, long milliseconds);
    // Slides away and leaves its superview.
    void dismiss();
    virtual void setVisible(bool visible, bool animated, std::function<void(bool)> completion = {});
    // Tag, clipping and the content view pinned inside, its top being `showHideConstraint`.
    virtual void setupLayout();
    // The first top-level object of the content nib; connects `label` to its first label and
    // `onCloseBtnClicked` to a button identified by `closeButtonIdentifier`.
    virtual std::shared_ptr<sys::ui::View> loadContentView();
    void onCloseBtnClicked();

    // The name of the bar's class, which names its default content nib.
    virtual std::string className() const { return "Snackbar"; }
    // Registers the default content nib "Snackbar": white text on a dark bar.
    static void registerNib();

    std::weak_ptr<sys::ui::Label> label;
    // Its constant is 0 while the content shows and `height` while it sits below the bar.
    std::shared_ptr<sys::ui::LayoutConstraint> showHideConstraint;
    double height = 0;
    std::optional<std::string> contentNibName;
};

} // namespace velmora
