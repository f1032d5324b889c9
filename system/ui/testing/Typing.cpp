/*
 * Feeds text to a text field or text view one UTF-8 character per insertion. The dynamic type of
 * the view decides the path; after a successful edit or return press, pump() runs once, before the
 * caller gets true.
 */
#include "system/ui/testing/Typing.hpp"

#include "system/ui/TextField.hpp"
#include "system/ui/TextView.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <string>

namespace sys::ui::testing {

namespace {

// The text split into its UTF-8 characters.
std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    for (const char c : text) {
        // A byte of the form 10xxxxxx continues the current character and another byte starts a
        // new one; the empty check gives a leading continuation byte a string to go into.
        if (out.empty() || (static_cast<unsigned char>(c) & 0xc0) != 0x80) {
            out.emplace_back();
        }
        out.back() += c;
    }
    return out;
}

} // namespace

bool typeText(View& view, std::string_view text) {
    if (auto* field = dynamic_cast<TextField*>(&view)) {
        // A refusal returns before the first character is inserted.
        if (!field->isEditing() && !field->becomeFirstResponder()) {
            return false;
        }
        for (const std::string& character : characters(text)) {
            field->insertText(character);
        }
    } else if (auto* textView = dynamic_cast<TextView*>(&view)) {
        for (const std::string& character : characters(text)) {
            textView->insertText(character);
        }
    } else {
        return false;
    }
    pump();
    return true;
}

bool pressReturn(View& view) {
    auto* field = dynamic_cast<TextField*>(&view);
    if (!field) {
        return false;
    }
    field->pressReturn();
    pump();
    return true;
}

} // namespace sys::ui::testing
