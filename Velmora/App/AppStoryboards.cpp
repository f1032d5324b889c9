#include "Velmora/App/AppStoryboards.hpp"

#include "Velmora/App/LaunchScreenViewController.hpp"
#include "Velmora/Main/TabBarViewController.hpp"

namespace velmora {

void registerAppStoryboards() {
    LaunchScreenViewController::registerStoryboard();
    TabBarViewController::registerStoryboards();
}

} // namespace velmora
