// Stands for the platform's text view: scrollable multi-line attributed text, editable or not,
// whose links open through the application unless the delegate keeps them.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/ui/AttributedString.hpp"
#include "system/ui/ScrollView.hpp"

#include <optional>
#include <string>

namespace sys::ui {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    // Whether a tapped link opens through the application.
    virtual bool shouldInteractWith(TextView&, const sys::URL&) { return true; }
    virtual void didChange(TextView&) {}
};

class TextView : public ScrollView {
public:
    using ScrollView::ScrollView;

    std::string text() const { return attributed_.string(); }
    void setText(std::string text);
    const AttributedString& attributedText() const { return attributed_; }
    void setAttributedText(AttributedString text);
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    EdgeInsets textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(EdgeInsets insets) { textContainerInset_ = insets; }
    // The blank at each end of a line inside the container's insets (5 points unless set), as
    // the platform's text container has it; 0 lines the text up with the view's edges.
    double lineFragmentPadding() const { return lineFragmentPadding_; }
    void setLineFragmentPadding(double padding) { lineFragmentPadding_ = padding; }
    const TextAttributes& linkTextAttributes() const { return linkAttributes_; }
    void setLinkTextAttributes(TextAttributes attributes) {
        linkAttributes_ = std::move(attributes);
    }
    TextViewDelegate* textViewDelegate() const { return delegate_; }
    void setTextViewDelegate(TextViewDelegate* delegate) { delegate_ = delegate; }

    // What a tap on the link at `location` (a byte of the text) does: a selectable view asks its
    // delegate and opens the link through the application. Answers whether it opened.
    bool tapLink(std::size_t location);
    // Typing at the end of an editable view.
    void insertText(const std::string& text);

    Size sizeThatFits(Size size) const override;

private:
    AttributedString attributed_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::dynamic(Color::black(), Color::white());
    bool editable_ = true;
    bool selectable_ = true;
    EdgeInsets textContainerInset_{8, 0, 8, 0};
    double lineFragmentPadding_ = 5;
    TextAttributes linkAttributes_;
    TextViewDelegate* delegate_ = nullptr;
};

} // namespace sys::ui
