/*
 * Passes a picture's name to the system's lookup, adding the main bundle and the main screen's
 * scale.
 */
#include "Velmora/Quiz/QuizInfo/QuizImages.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

std::shared_ptr<const sys::ui::Image> quizImage(const std::string& name) {
    return sys::ui::imageNamed(name, sys::Bundle::main(), sys::ui::Screen::main().scale());
}

} // namespace velmora
