// What the quiz tab's first screens share: the backdrop and the bar with the side menu's button.
#pragma once

#include "system/ui/ImageView.hpp"
#include "system/ui/ViewController.hpp"

#include <memory>

namespace velmora {

/// The quiz background picture over its dark blue, taking touches: the screen's root view.
std::shared_ptr<sys::ui::ImageView> quizTabBackground();

/// Puts the side menu's button (it sends "openMenu" to the screen) on the screen's bar, and makes
/// its navigation bar white with large titles.
void showQuizTabBar(sys::ui::ViewController& screen);

} // namespace velmora
