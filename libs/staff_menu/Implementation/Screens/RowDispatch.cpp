/*
 * Turns an item into its view by visiting the variant in its payload and building the view type
 * for the case it holds. Menu and section views call back into this dispatch for their own items,
 * so nested groups are drawn by the same path. The context passed in goes on to the views that
 * need it, while a text row needs none.
 */
#include "libs/staff_menu/Implementation/Screens/RowDispatch.hpp"

#include "libs/staff_menu/Implementation/Screens/ButtonView.hpp"
#include "libs/staff_menu/Implementation/Screens/ExploredView.hpp"
#include "libs/staff_menu/Implementation/Screens/MenuView.hpp"
#include "libs/staff_menu/Implementation/Screens/RadioGroupView.hpp"
#include "libs/staff_menu/Implementation/Screens/SectionView.hpp"
#include "libs/staff_menu/Implementation/Screens/TextView.hpp"
#include "libs/staff_menu/Implementation/Screens/ToggleView.hpp"

namespace secretmenu {
namespace {

namespace ui = sys::ui::declarative;
using Item = SecretMenuItem;

// The pointer form of the cast gives null on a mismatch instead of throwing, so the types are
// tried in turn. The match is on the exact stored type: a string literal stored as a character
// pointer is not a std::string and ends up as the empty text.
ui::ViewValue customView(const AnyView& view, const ViewContext& context) {
    if (const auto* value = std::any_cast<ui::ViewValue>(&view)) {
        return *value;
    }
    if (const auto* drawn = std::any_cast<ContextView>(&view)) {
        // This function is called again each time the row is drawn and gets the row's own context.
        return (*drawn)(context);
    }
    if (const auto* text = std::any_cast<std::string>(&view)) {
        return ui::ViewValue::text(*text);
    }
    return ui::ViewValue::text("");
}

} // namespace

// The item's payload must not be null, since it is dereferenced without a check.
ui::ViewValue rowView(const SecretMenuItem& item, const ViewContext& context) {
    return std::visit(
        [&context](const auto& kind) -> ui::ViewValue {
            using Kind = std::decay_t<decltype(kind)>;
            // Each kind has different members, so the branches are chosen at compile time; an
            // ordinary if would not compile.
            if constexpr (std::is_same_v<Kind, Item::Menu>) {
                return MenuView(kind.content, kind.items, context).body();
            } else if constexpr (std::is_same_v<Kind, Item::Section>) {
                // The section is handed its view model slot from here, whereas the menu view looks
                // up its own from the items provider.
                return SectionView(kind.content.displayTitle(),
                                   ViewModelSlot::at(context, kind.items), context)
                    .body();
            } else if constexpr (std::is_same_v<Kind, Item::RadioGroup>) {
                return RadioGroupView(kind.content.displayTitle(), kind.itemsContent,
                                      kind.selectedItem, kind.onSelect, context)
                    .body();
            } else if constexpr (std::is_same_v<Kind, Item::Explored>) {
                return ExploredView{kind.value, kind.content, context}.body();
            } else if constexpr (std::is_same_v<Kind, Item::Action>) {
                return ButtonView(kind.content.displayTitle(), kind.isEnabled, kind.action, context)
                    .body();
            } else if constexpr (std::is_same_v<Kind, Item::Toggle>) {
                return ToggleView(kind.content.displayTitle(), kind.isEnabled, kind.isToggled,
                                  kind.onSelect, context)
                    .body();
            } else if constexpr (std::is_same_v<Kind, Item::Text>) {
                return TextView{kind.content}.body();
            } else {
                // Takes each kind not named above, so a new kind without a view() member fails to
                // compile here until it gets its own branch.
                return customView(kind.view(), context);
            }
        },
        *item.payload);
}

} // namespace secretmenu
