// Stands for the platform's text field: one line of editable text with a placeholder, editing
// that begins and ends through the first responder, typed changes that the delegate may refuse,
// and the editing events.
#pragma once

#include "system/ui/Control.hpp"
#include "system/ui/Font.hpp"
#include "system/ui/ParagraphStyle.hpp"

#include <optional>
#include <string>

namespace sys::ui {

class TextField;

enum class TextBorderStyle { none, line, bezel, roundedRect };
enum class KeyboardType {
    defaultType,
    asciiCapable,
    numberPad,
    decimalPad,
    emailAddress,
    url,
    phonePad
};
enum class ReturnKeyType { defaultKey, go, next, done, search, send };
// What the keyboard capitalises as the user types, and whether it corrects words.
enum class TextAutocapitalizationType { none, words, sentences, allCharacters };
enum class TextAutocorrectionType { defaultType, no, yes };

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool shouldBeginEditing(TextField&) { return true; }
    virtual void didBeginEditing(TextField&) {}
    // `location` and `length` count UTF-8 bytes of the current text.
    virtual bool shouldChangeCharacters(TextField&, std::size_t, std::size_t, const std::string&) {
        return true;
    }
    virtual bool shouldReturn(TextField&) { return true; }
    virtual void didEndEditing(TextField&) {}
};

class TextField : public Control {
public:
    using Control::Control;

    const std::string& text() const { return text_; }
    // Sets the text from code: no delegate question, no editing event.
    void setText(std::string text);
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(std::optional<std::string> placeholder) {
        placeholder_ = std::move(placeholder);
    }
    const Font& font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }
    TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(TextAutocorrectionType type) { autocorrection_ = type; }
    TextFieldDelegate* delegate() const { return delegate_; }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

    bool isEditing() const { return editing_; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    // Typing: replaces the range with `replacement` when the delegate allows, then sends
    // editing-changed. Answers whether the text changed.
    bool replaceCharacters(std::size_t location, std::size_t length,
                           const std::string& replacement);
    // Types at the end of the text.
    bool insertText(const std::string& text);
    // The return key: asks the delegate, then sends editing-did-end-on-exit.
    void pressReturn();

    Size intrinsicContentSize() const override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    std::string text_;
    std::optional<std::string> placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::dynamic(Color::black(), Color::white());
    TextAlignment alignment_ = TextAlignment::natural;
    TextBorderStyle borderStyle_ = TextBorderStyle::none;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::defaultType;
    ReturnKeyType returnKeyType_ = ReturnKeyType::defaultKey;
    TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::sentences;
    TextAutocorrectionType autocorrection_ = TextAutocorrectionType::defaultType;
    TextFieldDelegate* delegate_ = nullptr;
    bool editing_ = false;
};

} // namespace sys::ui
