// Stands for the platform's button: per-state title, attributed title, title colours, image and
// background image (a state without its own falls back to normal), content and title/image
// insets and alignment, with a title label and an image view laid out inside.
#pragma once

#include "system/ui/AttributedString.hpp"
#include "system/ui/Control.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sys::ui {

// Decides the title colour when neither the state nor normal has one: system takes the tint
// colour, custom takes white.
enum class ButtonType { custom, system };
// Leading and trailing are stored as given and resolved to left and right at layout. Fill keeps
// the image at its own width and stretches the title.
enum class ContentHorizontalAlignment { center, left, right, fill, leading, trailing };
// Fill gives both title and image the full height of their inset area.
enum class ContentVerticalAlignment { center, top, bottom, fill };

class Button : public Control {
public:
    // The constructors record the type and frame; the label and image view do not exist until
    // didInit() has run.
    explicit Button(ButtonType type = ButtonType::custom);
    explicit Button(Rect frame, ButtonType type = ButtonType::custom);
    void didInit() override;

    ButtonType buttonType() const { return type_; }

    // Passing no value removes the state's own entry, so it shows the normal one again; the same
    // holds for the other per-state setters, where a null image counts as no value.
    void setTitle(std::optional<std::string> title, unsigned state);
    // The per-state getters apply the fallback too, so a result does not prove that the state has
    // an entry of its own.
    std::optional<std::string> title(unsigned state) const;
    void setAttributedTitle(std::optional<AttributedString> title, unsigned state);
    std::optional<AttributedString> attributedTitle(unsigned state) const;
    void setTitleColor(std::optional<Color> color, unsigned state);
    std::optional<Color> titleColor(unsigned state) const;
    void setTitleShadowColor(std::optional<Color> color, unsigned state);
    std::optional<Color> titleShadowColor(unsigned state) const;
    void setImage(std::shared_ptr<const Image> image, unsigned state);
    std::shared_ptr<const Image> image(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<const Image> image, unsigned state);
    std::shared_ptr<const Image> backgroundImage(unsigned state) const;

    // The values for the current state.
    std::optional<std::string> currentTitle() const { return title(state()); }
    std::optional<AttributedString> currentAttributedTitle() const {
        return attributedTitle(state());
    }
    // Always yields a colour, unlike titleColor(), by ending in a default that depends on the
    // button type.
    Color currentTitleColor() const;
    std::optional<Color> currentTitleShadowColor() const { return titleShadowColor(state()); }
    std::shared_ptr<const Image> currentImage() const { return image(state()); }
    std::shared_ptr<const Image> currentBackgroundImage() const { return backgroundImage(state()); }

    // Null until didInit() has run. Text, colour and image set directly on these views can be
    // overwritten at the next refresh from the per-state values.
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(EdgeInsets insets);
    // Moves and narrows the title's area without changing the button's intrinsic size; the image
    // insets work the same way for the image.
    EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets);
    EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(EdgeInsets insets);
    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontal_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    // Leading and trailing resolved for left-to-right text.
    ContentHorizontalAlignment effectiveContentHorizontalAlignment() const;
    ContentVerticalAlignment contentVerticalAlignment() const { return vertical_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // These three switches are plain stored values; setting one causes neither a refresh nor a
    // layout.
    bool adjustsImageWhenHighlighted() const { return adjustsWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsWhenHighlighted_ = adjusts; }
    bool adjustsImageWhenDisabled() const { return adjustsWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool adjusts) { adjustsWhenDisabled_ = adjusts; }
    bool reversesTitleShadowWhenHighlighted() const { return reversesShadow_; }
    void setReversesTitleShadowWhenHighlighted(bool reverses) { reversesShadow_ = reverses; }

    Rect backgroundRect(const Rect& bounds) const;
    // The rectangles build on one another: the result of contentRect() is what titleRect() and
    // imageRect() expect, not the bounds.
    Rect contentRect(const Rect& bounds) const;
    Rect titleRect(const Rect& contentRect) const;
    Rect imageRect(const Rect& contentRect) const;

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;

protected:
    // Reloads the label and image view, since the new state may have entries of its own.
    void stateDidChange() override;

private:
    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);
    // Does nothing before didInit(); afterwards it ends by asking for layout, even when the
    // content is unchanged.
    void refreshContent();
    // Measures the label's present text, so it is current only after a refresh, and gives zero for
    // missing or empty text.
    Size titleSize() const;
    // Reads the image from the per-state map and not from the image view.
    Size imageSize() const;

    ButtonType type_;
    // In these maps a missing key means that the state has no value of its own; normal is an
    // ordinary key that lookup() tries second.
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Color> titleShadowColors_;
    // The image maps hold no null pointers, because the setters erase the entry instead.
    std::map<unsigned, std::shared_ptr<const Image>> images_;
    std::map<unsigned, std::shared_ptr<const Image>> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    // Applied first, around both parts; the title and image insets are then taken from what
    // remains.
    EdgeInsets contentEdgeInsets_;
    EdgeInsets titleEdgeInsets_;
    EdgeInsets imageEdgeInsets_;
    ContentHorizontalAlignment horizontal_ = ContentHorizontalAlignment::center;
    ContentVerticalAlignment vertical_ = ContentVerticalAlignment::center;
    bool adjustsWhenHighlighted_ = true;
    bool adjustsWhenDisabled_ = true;
    bool reversesShadow_ = false;
};

} // namespace sys::ui
