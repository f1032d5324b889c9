// A side item of the tab bar (education or quiz): an icon over a title, idle grey, white when
// selected; the education item carries a badge dot for new articles.
#pragma once

#include "Velmora/Shared/PassThroughView.hpp"
#include "system/ui/Control.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"

#include <functional>

namespace velmora {

class TabBarItemControl;

class TabBarItemView : public PassThroughView {
public:
    enum class Type { education, quiz };
    enum class Action { select };

    explicit TabBarItemView(Type type);
    void didInit() override;

    // The control's tap: reports `select`, then fades the badge out.
    void selectTab();
    void setControlSelected(bool selected);
    bool isControlSelected() const;
    // The badge dot's alpha (0 hidden, 1 shown).
    double badgeAlpha() const;
    void showBadge();

    const Type type;
    std::function<void(Action)> eventHandler;
    bool isSelected = false;

private:
    std::shared_ptr<TabBarItemControl> control_;
};

} // namespace velmora
