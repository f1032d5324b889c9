/*
 * Defines the database schema of the quiz totals and registers it during static initialisation.
 */
#include "Velmora/Quiz/QuizStatistic.hpp"

#include "Velmora/Database/RealmProvider.hpp"
#include "system/foundation/UUID.hpp"

namespace velmora {

const sys::objectdb::ObjectSchema& QuizStatistic::schema() {
    // Built on the first call, so the registration below can ask for it whatever the order in
    // which files are initialised.
    static const sys::objectdb::ObjectSchema value{className,          id,        id,
                                                   finishedQuizsCount, questions, correctAnswers};
    return value;
}

namespace {

// A class of the app's database.
[[maybe_unused]] const bool registered =
    RealmProvider::registerObjectClasses({&QuizStatistic::schema()});

} // namespace

QuizStatistic::QuizStatistic()
    : Object(schema()) {
    set(id, sys::UUID().uuidString());
}

} // namespace velmora
