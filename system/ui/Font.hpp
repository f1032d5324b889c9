// Stands for the platform's font: a family (or the system font), a size in points, a weight and
// traits. Line measures come from the text measurer.
#pragma once

#include <string>

namespace sys::ui {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

class Font {
public:
    Font() = default;
    Font(std::string family, double pointSize, FontWeight weight = FontWeight::regular,
         bool italic = false)
        : family_(std::move(family))
        , pointSize_(pointSize)
        , weight_(weight)
        , italic_(italic) {}

    static Font systemFont(double size, FontWeight weight = FontWeight::regular) {
        return Font(systemFamily, size, weight);
    }
    static Font boldSystemFont(double size) { return systemFont(size, FontWeight::bold); }
    static Font italicSystemFont(double size) {
        return Font(systemFamily, size, FontWeight::regular, true);
    }

    const std::string& familyName() const { return family_; }
    double pointSize() const { return pointSize_; }
    FontWeight weight() const { return weight_; }
    bool isItalic() const { return italic_; }
    Font withSize(double size) const { return Font(family_, size, weight_, italic_); }
    // The height of a line of this font, as the current text measurer gives it.
    double lineHeight() const;

    static constexpr const char* systemFamily = ".SFUI";

    friend bool operator==(const Font&, const Font&) = default;

private:
    std::string family_ = systemFamily;
    double pointSize_ = 17;
    FontWeight weight_ = FontWeight::regular;
    bool italic_ = false;
};

} // namespace sys::ui
