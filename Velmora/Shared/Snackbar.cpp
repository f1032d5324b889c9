/*
 * Builds a bar that stays in place and clips, while the content inside it slides up into view or
 * down out of it. `attach` installs the bar with its content hidden; `show` sets the text, slides
 * the content in and schedules `dismiss`, which slides it out and then removes the bar. Both
 * slides go through `setVisible`, which moves the content by the constant of `showHideConstraint`.
 * `attach` has to come before `show`, since it stores the height that the hidden position depends
 * on.
 */
#include "Velmora/Shared/Snackbar.hpp"

#include "Velmora/Shared/HexColor.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Storyboard.hpp"

#include <chrono>

namespace velmora {

using namespace sys::ui;

namespace {

// Searches depth first, the view itself before its subviews and those in order, so of several
// matches the first in that order wins; null when none is accepted.
template <class T>
std::shared_ptr<T> firstInTree(const std::shared_ptr<View>& view,
                               const std::function<bool(const T&)>& accepts) {
    if (auto match = std::dynamic_pointer_cast<T>(view); match && accepts(*match)) {
        return match;
    }
    for (const auto& subview : view->subviews()) {
        if (auto found = firstInTree<T>(subview, accepts)) {
            return found;
        }
    }
    return nullptr;
}

std::shared_ptr<View> makeDefaultContent() {
    auto content = make<View>();
    content->setBackgroundColor(colorWithHex("#141821"));
    auto text = make<Label>();
    text->setFont(Font("SFProText-Medium", 15));
    text->setTextColor(Color::white());
    text->setNumberOfLines(2);
    text->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(text);
    LayoutConstraint::activate({
        text->leadingAnchor().constraint(content->leadingAnchor(), 16),
        text->trailingAnchor().constraint(content->trailingAnchor(), -16),
        text->topAnchor().constraint(content->topAnchor(), 14),
    });
    return content;
}

} // namespace

void Snackbar::didInit() {
    View::didInit();
    setupLayout();
}

void Snackbar::registerNib() {
    Nib::registerNib("Snackbar",
                     [] { return std::vector<std::shared_ptr<Object>>{makeDefaultContent()}; });
}

void Snackbar::dismissShown(View& container) {
    // The cast ignores a view of another class that happens to carry the same tag.
    if (auto shown = std::dynamic_pointer_cast<Snackbar>(container.viewWithTag(viewTag))) {
        shown->dismiss();
    }
}

void Snackbar::setupLayout() {
    setTag(viewTag);
    setTranslatesAutoresizingMaskIntoConstraints(false);
    setClipsToBounds(true);
    auto content = loadContentView();
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(content);
    // The content is as high as the bar, so a constant equal to the bar's height puts it wholly
    // below the bar, where clipping hides it.
    showHideConstraint = content->topAnchor().constraint(topAnchor());
    LayoutConstraint::activate({
        content->heightAnchor().constraint(heightAnchor()),
        content->leadingAnchor().constraint(leadingAnchor()),
        content->trailingAnchor().constraint(trailingAnchor()),
        showHideConstraint,
    });
}

std::shared_ptr<View> Snackbar::loadContentView() {
    if (!contentNibName) {
        contentNibName = className();
    }
    const auto objects = Nib::named(*contentNibName).instantiate();
    auto content = objects.empty() ? nullptr : std::dynamic_pointer_cast<View>(objects.front());
    if (!content) {
        sys::fatal("the snackbar's content nib '" + *contentNibName + "' has no view",
                   "Velmora/Snackbar");
    }
    auto text = firstInTree<Label>(content, [](const Label&) { return true; });
    if (!text) {
        sys::fatal("the snackbar's content nib '" + *contentNibName + "' has no label",
                   "Velmora/Snackbar");
    }
    label = text;
    if (auto close = firstInTree<Button>(content, [](const Button& button) {
            return button.accessibilityIdentifier() == closeButtonIdentifier;
        })) {
        // The button belongs to the bar's own view tree, so a strong capture here would be a cycle
        // that keeps the bar alive.
        std::weak_ptr<Snackbar> weakSelf = weakAs<Snackbar>();
        close->addAction(
            [weakSelf](Control&) {
                if (auto self = weakSelf.lock()) {
                    self->onCloseBtnClicked();
                }
            },
            touchUpInside);
    }
    return content;
}

std::shared_ptr<Snackbar> Snackbar::attach(View& container, const std::shared_ptr<View>& above,
                                           std::optional<std::string> contentNibName,
                                           double height) {
    // With a height of 58 and a bottom inset of 34, the bar becomes 92 high; above a view that has
    // a height it stays 58.
    if (!above || above->frame().size.height == 0) {
        height += container.safeAreaInsets().bottom;
    }
    auto bar = make<Snackbar>(container.frame(), std::move(contentNibName));
    // Runs before the new bar is added, as both carry the same tag and the lookup must find only
    // the older one.
    dismissShown(container);
    container.addSubview(bar);
    bar->height = height;
    LayoutConstraint::activate({
        bar->leadingAnchor().constraint(container.leadingAnchor()),
        bar->trailingAnchor().constraint(container.trailingAnchor()),
        bar->heightAnchor().constraint(height),
        above ? bar->bottomAnchor().constraint(above->topAnchor())
              : bar->bottomAnchor().constraint(container.bottomAnchor()),
    });
    // The first layout settles the bar's frame; the content is then moved down and laid out again,
    // without animation, so that it starts out hidden.
    container.layoutIfNeeded();
    bar->showHideConstraint->setConstant(height);
    bar->layoutIfNeeded();
    return bar;
}

void Snackbar::show(const std::string& text, long milliseconds) {
    if (auto shown = label.lock()) {
        shown->setText(text);
    }
    // Puts the content back at the hidden position first, which gives the slide its starting point
    // even if the bar was already showing.
    showHideConstraint->setConstant(height);
    layoutIfNeeded();
    setVisible(true, true);
    std::weak_ptr<Snackbar> weakSelf = weakAs<Snackbar>();
    sys::mainLoop().postAfter(std::chrono::milliseconds(milliseconds), [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->dismiss();
        }
    });
}

void Snackbar::dismiss() {
    std::weak_ptr<Snackbar> weakSelf = weakAs<Snackbar>();
    // Removal waits for the completion, so the bar stays in its superview while it slides out.
    setVisible(false, true, [weakSelf](bool) {
        if (auto self = weakSelf.lock()) {
            self->removeFromSuperview();
        }
    });
}

void Snackbar::onCloseBtnClicked() {
    dismiss();
}

void Snackbar::setVisible(bool visible, bool animated, std::function<void(bool)> completion) {
    // Setting the constant moves nothing yet; the layout pass below does, at once or, when run
    // inside the animation block, as a slide.
    showHideConstraint->setConstant(visible ? 0 : height);
    if (!animated) {
        layoutIfNeeded();
        // Without animation the completion runs before this method returns.
        if (completion) {
            completion(true);
        }
        return;
    }
    std::weak_ptr<Snackbar> weakSelf = weakAs<Snackbar>();
    Animation::animate(
        slideDuration,
        [weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->layoutIfNeeded();
            }
        },
        std::move(completion));
}

} // namespace velmora
