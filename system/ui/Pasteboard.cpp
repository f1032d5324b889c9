/*
 * Keeps one pasteboard for the process; setting text or URL leaves the other alone and counts as a
 * change, even when emptied.
 */
#include "system/ui/Pasteboard.hpp"

namespace sys::ui {

Pasteboard& Pasteboard::general() {
    static Pasteboard pasteboard;
    return pasteboard;
}

void Pasteboard::setString(std::optional<std::string> text) {
    string_ = std::move(text);
    ++changeCount_;
}

void Pasteboard::setURL(std::optional<std::string> url) {
    url_ = std::move(url);
    ++changeCount_;
}

} // namespace sys::ui
