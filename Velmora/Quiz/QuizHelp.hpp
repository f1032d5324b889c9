// The hint of a quiz question: a document shown as it is ("local") or a problem handed to the
// answer service ("wolfram").
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/objectdb/Object.hpp"

#include <string>

namespace velmora {

class QuizHelp : public sys::objectdb::Object {
public:
    static constexpr std::string_view className = "QuizHelp";
    static constexpr sys::objectdb::Property<std::string> id{"id"};
    static constexpr sys::objectdb::Property<std::string> type{"type"};
    static constexpr sys::objectdb::Property<std::string> message{"message"};
    static const sys::objectdb::ObjectSchema& schema();

    /// A new hint: a fresh id, type "local", no message.
    QuizHelp();
    explicit QuizHelp(sys::objectdb::Object object)
        : Object(std::move(object)) {}
    /// Reads "type" and "message" (both text, required); the JSON "id" is ignored.
    explicit QuizHelp(const sys::Decoder& decoder);
};

} // namespace velmora
