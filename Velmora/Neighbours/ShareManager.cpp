/*
 * Presents the system share sheet with a single text item, "#" followed by the product name.
 */
#include "Velmora/Neighbours/ShareManager.hpp"

#include "Velmora/Shared/ProductName.hpp"
#include "system/ui/ActivityViewController.hpp"

#include <any>

namespace velmora::ShareManager {

void shareApp(const std::shared_ptr<sys::ui::ViewController>& presenter,
              const std::shared_ptr<sys::ui::View>&, std::function<void()> completion) {
    auto sheet = sys::ui::make<sys::ui::ActivityViewController>(
        std::vector<std::any>{std::string("#") + productName});
    // The completion goes to present(), not to the sheet, so it does not tell whether the user
    // shared anything.
    presenter->present(sheet, true, std::move(completion));
}

} // namespace velmora::ShareManager
