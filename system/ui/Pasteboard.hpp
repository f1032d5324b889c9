// Stands for the platform's general pasteboard: the text (and URL) last copied, with a count of
// changes; the process keeps it for tests to read.
#pragma once

#include <optional>
#include <string>

namespace sys::ui {

class Pasteboard {
public:
    static Pasteboard& general();

    const std::optional<std::string>& string() const { return string_; }
    void setString(std::optional<std::string> text);
    const std::optional<std::string>& url() const { return url_; }
    void setURL(std::optional<std::string> url);
    bool hasStrings() const { return string_.has_value(); }
    long changeCount() const { return changeCount_; }

private:
    Pasteboard() = default;
    std::optional<std::string> string_;
    std::optional<std::string> url_;
    long changeCount_ = 0;
};

} // namespace sys::ui
