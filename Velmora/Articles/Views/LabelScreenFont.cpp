/*
 * Both setters pass one flag of the given screen to a shared helper, so on a screen that does not
 * match the label's font is not even reassigned.
 */
#include "Velmora/Articles/Views/LabelScreenFont.hpp"

namespace velmora {

namespace {

void resizeFontWhen(bool screenMatches, sys::ui::Label& label, double pointSize) {
    if (screenMatches) {
        // The new font is derived from the current one, so a font assigned to the label afterwards
        // replaces this size.
        label.setFont(label.font().withSize(pointSize));
    }
}

} // namespace

double fontIPhone4(const sys::ui::Label& label) {
    return label.font().pointSize();
}

void setFontIPhone4(sys::ui::Label& label, double pointSize, const VLScreen& screen) {
    resizeFontWhen(screen.iPhone4, label, pointSize);
}

double fontIPhone5(const sys::ui::Label& label) {
    return label.font().pointSize();
}

void setFontIPhone5(sys::ui::Label& label, double pointSize, const VLScreen& screen) {
    resizeFontWhen(screen.iPhone5, label, pointSize);
}

} // namespace velmora
