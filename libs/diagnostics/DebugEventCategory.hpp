// Typed category paths: a category is a value with a text field `category`, whose
// sub-categories are further fields of category types; a path walks from a root category down
// through member steps and turns into the list of texts an event carries.
#pragma once

#include <concepts>
#include <string>
#include <vector>

namespace lurkwell {

template <class C>
concept DebugEventCategory = requires(const C& value) {
    { value.category } -> std::convertible_to<std::string>;
};

// A leaf category: just its text.
struct SimpleCategory {
    std::string category;
};

template <DebugEventCategory Category>
struct CategoriesPathUpTo {
    std::vector<std::string> prefix; // the categories above, outermost first
    Category category;               // where the path currently ends

    // The root path of a category: no prefix.
    explicit CategoriesPathUpTo(Category root)
        : category(std::move(root)) {}
    CategoriesPathUpTo(std::vector<std::string> prefix, Category category)
        : prefix(std::move(prefix))
        , category(std::move(category)) {}

    // One step down to a sub-category field: `path.member(&Root::child)`.
    template <DebugEventCategory Member>
    CategoriesPathUpTo<Member> member(Member Category::* field) const {
        std::vector<std::string> longer = prefix;
        longer.push_back(category.category);
        return CategoriesPathUpTo<Member>(std::move(longer), category.*field);
    }

    // The prefix followed by the current category's text.
    std::vector<std::string> categories() const {
        std::vector<std::string> texts = prefix;
        texts.push_back(category.category);
        return texts;
    }
};

} // namespace lurkwell
