/*
 * Puts a newly made articles list on the navigation controller it was given; each call of start()
 * pushes another one.
 */
#include "Velmora/Neighbours/ArticlesCordinator.hpp"

#include "Velmora/Neighbours/PlaceholderScreen.hpp"

namespace velmora {

void ArticlesCordinator::start() {
    navigationController->pushViewController(sys::ui::make<ArticlesListViewController>(), true);
}

} // namespace velmora
