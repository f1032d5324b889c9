// One generated quiz and the user's progress through it.
#pragma once

#include "Velmora/Quiz/QuizQuestion.hpp"
#include "system/objectdb/Object.hpp"

#include <cstdint>
#include <string>

namespace velmora {

class Quiz : public sys::objectdb::Object {
public:
    static constexpr std::string_view className = "Quiz";
    static constexpr sys::objectdb::Property<std::string> id{"id"};
    static constexpr sys::objectdb::Property<sys::Date> date{"date"};
    static constexpr sys::objectdb::Property<bool> finished{"finished"};
    static constexpr sys::objectdb::Property<double> time{"time"};
    static constexpr sys::objectdb::Property<sys::objectdb::List<QuizQuestion>> questions{
        "questions"};
    static constexpr sys::objectdb::Property<std::int64_t> currentQuestionPosition{
        "currentQuestionPosition"};
    static constexpr sys::objectdb::Property<std::string> categoryId{"categoryId"};
    static const sys::objectdb::ObjectSchema& schema();

    /// A new quiz: a fresh id, dated now.
    Quiz();
    explicit Quiz(sys::objectdb::Object object)
        : Object(std::move(object)) {}

    /// Counts one more use of help on the question at `currentQuestionPosition`; inside a write
    /// transaction when the quiz is stored. A position that names no question changes nothing.
    void useHelpOnCurrentQuestion();
};

} // namespace velmora
