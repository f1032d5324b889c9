// What the app shows a person when one of its own steps fails: its short notices (no
// connection, recognition failed, no solutions, the solve failed) and its alerts. A drive marks
// what is shown before it acts, and then asks for what came since.
#pragma once

#include "system/ui/Window.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::driving {

class AppNotices {
public:
    // What `window` shows now no longer counts as new.
    void mark(const std::shared_ptr<sys::ui::Window>& window);
    // The text of a notice or an alert that came since the last mark, first in the window's
    // tree (alerts after notices); none while none came.
    std::optional<std::string> fresh(const std::shared_ptr<sys::ui::Window>& window) const;

private:
    std::vector<std::shared_ptr<const void>> seen_;
};

} // namespace velmora::driving
