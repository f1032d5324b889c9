#include "Velmora/Quiz/QuizStatistic.hpp"

#include "system/foundation/UUID.hpp"

namespace velmora {

const sys::objectdb::ObjectSchema& QuizStatistic::schema() {
    static const sys::objectdb::ObjectSchema value{className,          id,        id,
                                                   finishedQuizsCount, questions, correctAnswers};
    return value;
}

QuizStatistic::QuizStatistic()
    : Object(schema()) {
    set(id, sys::UUID().uuidString());
}

} // namespace velmora
