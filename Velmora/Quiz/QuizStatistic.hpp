// Running totals over the finished quizzes still stored; at most one exists.
#pragma once

#include "system/objectdb/Object.hpp"

#include <cstdint>
#include <string>

namespace velmora {

class QuizStatistic : public sys::objectdb::Object {
public:
    static constexpr std::string_view className = "QuizStatistic";
    static constexpr sys::objectdb::Property<std::string> id{"id"};
    static constexpr sys::objectdb::Property<std::int64_t> finishedQuizsCount{"finishedQuizsCount"};
    static constexpr sys::objectdb::Property<std::int64_t> questions{"questions"};
    static constexpr sys::objectdb::Property<std::int64_t> correctAnswers{"correctAnswers"};
    static const sys::objectdb::ObjectSchema& schema();

    /// New totals of zero under a fresh id.
    QuizStatistic();
    explicit QuizStatistic(sys::objectdb::Object object)
        : Object(std::move(object)) {}
};

} // namespace velmora
