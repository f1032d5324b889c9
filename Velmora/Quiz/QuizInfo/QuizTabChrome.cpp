/*
 * Supplies the look shared by the quiz tab's root screens: a backdrop view and the navigation bar
 * setup.
 */
#include "Velmora/Quiz/QuizInfo/QuizTabChrome.hpp"

#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "Velmora/Quiz/QuizInfo/QuizImages.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "system/ui/BarButtonItem.hpp"
#include "system/ui/NavigationBar.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/NavigationItem.hpp"

namespace velmora {

std::shared_ptr<sys::ui::ImageView> quizTabBackground() {
    auto background = sys::ui::make<sys::ui::ImageView>(quizImage("quizBackground"));
    background->setBackgroundColor(colorWithHex("#10203a"));
    background->setUserInteractionEnabled(true);
    return background;
}

void showQuizTabBar(sys::ui::ViewController& screen) {
    // The button's target comes from shared_from_this, so the screen must already be owned by a
    // shared_ptr; this cannot be called from its constructor.
    screen.navigationItem()->setLeftBarButtonItem(imageBarButtonItem(
        "icMenuNormal", sys::ui::Color::white(), screen.shared_from_this(), "openMenu"));
    // Outside a navigation controller there is no bar to style, and only the button is set.
    if (auto navigation = screen.navigationController()) {
        navigation->navigationBar()->setTintColor(sys::ui::Color::white());
        navigation->navigationBar()->setPrefersLargeTitles(true);
    }
}

} // namespace velmora
