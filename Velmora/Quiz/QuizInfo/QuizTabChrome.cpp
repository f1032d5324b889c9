#include "Velmora/Quiz/QuizInfo/QuizTabChrome.hpp"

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
    auto menu = sys::ui::make<sys::ui::BarButtonItem>("\u2630", sys::ui::BarButtonItemStyle::plain);
    menu->setImage(quizImage("icMenuNormal"));
    menu->setTarget(screen.shared_from_this());
    menu->setAction("openMenu");
    screen.navigationItem()->setLeftBarButtonItem(menu);
    if (auto navigation = screen.navigationController()) {
        navigation->navigationBar()->setTintColor(sys::ui::Color::white());
        navigation->navigationBar()->setPrefersLargeTitles(true);
    }
}

} // namespace velmora
