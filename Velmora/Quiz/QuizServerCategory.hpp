// One quiz category offered by the quiz server.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/objectdb/Object.hpp"

#include <string>

namespace velmora {

class QuizServerCategory : public sys::objectdb::Object {
public:
    static constexpr std::string_view className = "QuizServerCategory";
    static constexpr sys::objectdb::Property<std::string> id{"id"};
    static constexpr sys::objectdb::Property<std::string> title{"title"};
    static constexpr sys::objectdb::Property<bool> premium{"premium"};
    static constexpr sys::objectdb::Property<std::string> icon{"icon"};
    static constexpr sys::objectdb::Property<std::string> example{"example"};
    static constexpr sys::objectdb::Property<std::string> exampleType{"exampleType"};
    static const sys::objectdb::ObjectSchema& schema();

    /// A new category: a fresh id, example type "example".
    QuizServerCategory();
    explicit QuizServerCategory(sys::objectdb::Object object)
        : Object(std::move(object)) {}
    /// Reads "id" (an integer, stored as its decimal text), "title", "example", "icon",
    /// "exampleType" and "premium", all required.
    explicit QuizServerCategory(const sys::Decoder& decoder);
};

} // namespace velmora
