// One answer option of a quiz question.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/objectdb/Object.hpp"

#include <string>

namespace velmora {

class QuizAnswer : public sys::objectdb::Object {
public:
    static constexpr std::string_view className = "QuizAnswer";
    static constexpr sys::objectdb::Property<std::string> id{"id"};
    static constexpr sys::objectdb::Property<std::string> answer{"answer"};
    static constexpr sys::objectdb::Property<bool> isCorrect{"isCorrect"};
    static const sys::objectdb::ObjectSchema& schema();

    /// A new option: a fresh id, no text, not correct.
    QuizAnswer();
    explicit QuizAnswer(sys::objectdb::Object object)
        : Object(std::move(object)) {}
    /// Reads "answer" (text) and "correct" (Bool), both required; the JSON "id" is ignored.
    explicit QuizAnswer(const sys::Decoder& decoder);
};

} // namespace velmora
