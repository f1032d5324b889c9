/*
 * Walks a view tree depth first, a parent before its subviews, either to find one view or to print
 * the tree. The three finders differ in the predicate they hand to findFirst, which leaves hidden
 * subtrees out; printTree goes through hidden views as well and marks them. shownText serves both
 * the search by text and the printed tree, so the two agree on what a view shows.
 */
#include "system/ui/testing/ViewQuery.hpp"

#include "system/ui/BarButton.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/TextView.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <sstream>
#include <typeinfo>

namespace sys::ui::testing {

namespace {

std::shared_ptr<View> findFirst(const std::shared_ptr<View>& root,
                                const std::function<bool(const View&)>& matches) {
    // Tested again at each level, so a hidden view shuts out its whole subtree, even subviews that
    // are not hidden themselves.
    if (!root || root->isHidden()) {
        return nullptr;
    }
    if (matches(*root)) {
        return root;
    }
    for (const std::shared_ptr<View>& subview : root->subviews()) {
        if (auto found = findFirst(subview, matches)) {
            return found;
        }
    }
    return nullptr;
}

std::string className(const View& view) {
    const char* mangled = typeid(view).name();
    int status = 0;
    // The demangled name is allocated with malloc and has to be freed here; when demangling fails,
    // the mangled name is used and free gets a null pointer, which it accepts.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // The prefixes come off in this order, so a class in an anonymous namespace directly inside
    // sys::ui loses both.
    for (const std::string_view prefix : {"sys::ui::", "(anonymous namespace)::"}) {
        if (name.starts_with(prefix)) {
            name.erase(0, prefix.size());
        }
    }
    return name;
}

void printTree(const View& view, int depth, std::ostringstream& out) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << className(view);
    if (!view.accessibilityIdentifier().empty()) {
        out << " id=\"" << view.accessibilityIdentifier() << '"';
    }
    if (const auto text = shownText(view)) {
        out << " text=\"" << *text << '"';
    }
    const Rect frame = view.frame();
    out << " frame=(" << frame.minX() << ' ' << frame.minY() << "; " << frame.width() << ' '
        << frame.height() << ')';
    if (view.isHidden()) {
        out << " hidden";
    }
    out << '\n';
    for (const std::shared_ptr<View>& subview : view.subviews()) {
        printTree(*subview, depth + 1, out);
    }
}

} // namespace

std::shared_ptr<View> findView(const std::shared_ptr<View>& root, std::string_view identifier) {
    return findFirst(root, [identifier](const View& view) {
        return view.accessibilityIdentifier() == identifier;
    });
}

std::optional<std::string> shownText(const View& view) {
    if (const auto* label = dynamic_cast<const Label*>(&view)) {
        if (const auto text = label->attributedText()) {
            return text->string();
        }
    } else if (const auto* button = dynamic_cast<const Button*>(&view)) {
        if (const auto title = button->currentAttributedTitle()) {
            return title->string();
        }
        return button->currentTitle();
    } else if (const auto* field = dynamic_cast<const TextField*>(&view)) {
        // A field with neither text nor placeholder gives an empty string, not nullopt, so the
        // tree prints text="" for it.
        return field->text().empty() && field->placeholder() ? field->placeholder() : field->text();
    } else if (const auto* textView = dynamic_cast<const TextView*>(&view)) {
        return textView->text();
    }
    return std::nullopt;
}

std::shared_ptr<View> findBarButton(const std::shared_ptr<View>& root, const BarButtonItem& item) {
    return findFirst(root, [&item](const View& view) {
        // Both comparisons are by identity, so another item with the same title does not match.
        const auto* button = dynamic_cast<const BarButton*>(&view);
        return item.customView().get() == &view || (button && button->item().get() == &item);
    });
}

std::shared_ptr<View> findViewWithText(const std::shared_ptr<View>& root, std::string_view text) {
    return findFirst(root, [text](const View& view) {
        // A view without text gives nullopt, which differs even from an empty search text; the
        // label needs its own empty check for the same result.
        return shownText(view) == std::optional<std::string>(text) ||
               (!view.accessibilityLabel().empty() && view.accessibilityLabel() == text);
    });
}

std::string viewTree(const View& root) {
    std::ostringstream out;
    printTree(root, 0, out);
    return out.str();
}

} // namespace sys::ui::testing
