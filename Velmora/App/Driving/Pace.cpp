/*
 * Binds both waits to the touch driver's pumping: `waitFor` returns `pumpUntil`'s answer, and
 * `settle` makes a single `pump` call.
 */
#include "Velmora/App/Driving/Pace.hpp"

#include "system/ui/testing/TouchDriver.hpp"

namespace velmora::driving {

Pace Pace::realTime() {
    Pace pace;
    pace.waitFor = [](const std::function<bool()>& done, std::chrono::seconds limit) {
        return sys::ui::testing::pumpUntil(done, limit);
    };
    pace.settle = [] { sys::ui::testing::pump(); };
    return pace;
}

} // namespace velmora::driving
