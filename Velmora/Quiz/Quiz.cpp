/*
 * Defines how a quiz is stored, registers its classes with the app's database at start-up, and
 * counts the use of help on the current question.
 */
#include "Velmora/Quiz/Quiz.hpp"

#include "Velmora/Database/RealmProvider.hpp"
#include "system/foundation/UUID.hpp"

namespace velmora {

const sys::objectdb::ObjectSchema& Quiz::schema() {
    // Built on first call, so it is ready for the registration below, which runs during static
    // initialisation.
    static const sys::objectdb::ObjectSchema value{
        className, id, id, date, finished, time, questions, currentQuestionPosition, categoryId};
    return value;
}

namespace {

// A class of the app's database, with the classes its links and lists reach.
[[maybe_unused]] const bool registered = RealmProvider::registerObjectClasses(
    {&Quiz::schema(), &QuizQuestion::schema(), &QuizAnswer::schema(), &QuizHelp::schema()});

} // namespace

Quiz::Quiz()
    : Object(schema()) {
    set(id, sys::UUID().uuidString());
    set(date, sys::Date::now());
}

void Quiz::useHelpOnCurrentQuestion() {
    const auto position = get(currentQuestionPosition);
    auto list = get(questions);
    // Valid positions run from 0 to size - 1: in a quiz of ten questions, 10 or -1 returns without
    // counting.
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) {
        return;
    }
    auto& question = list[static_cast<std::size_t>(position)];
    question.set(QuizQuestion::helpUseCount, question.get(QuizQuestion::helpUseCount) + 1);
}

} // namespace velmora
