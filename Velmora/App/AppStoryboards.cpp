/*
 * Calls the registration that each screen class or shared view brings along, in one place, so a
 * new storyboard or nib gets its line in registerAppStoryboards().
 */
#include "Velmora/App/AppStoryboards.hpp"

#include "Velmora/App/LaunchScreenViewController.hpp"
#include "Velmora/Main/TabBarViewController.hpp"
#include "Velmora/Quiz/QuizContainer/QuizPlayScreens.hpp"
#include "Velmora/Shared/Snackbar.hpp"
#include "Velmora/SideMenu/MenuController.hpp"

namespace velmora {

void registerAppStoryboards() {
    LaunchScreenViewController::registerStoryboard();
    TabBarViewController::registerStoryboards();
    MenuController::registerStoryboard();
    Snackbar::registerNib();
    installQuizPlayScreens();
}

} // namespace velmora
