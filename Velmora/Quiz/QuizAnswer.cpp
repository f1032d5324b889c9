/*
 * Describes the stored form of an answer option, registers it with the app's database during
 * static initialisation, and builds options from scratch or from JSON.
 */
#include "Velmora/Quiz/QuizAnswer.hpp"

#include "Velmora/Database/RealmProvider.hpp"
#include "system/foundation/UUID.hpp"

namespace velmora {

const sys::objectdb::ObjectSchema& QuizAnswer::schema() {
    static const sys::objectdb::ObjectSchema value{className, id, id, answer, isCorrect};
    return value;
}

namespace {

// A class of the app's database.
[[maybe_unused]] const bool registered =
    RealmProvider::registerObjectClasses({&QuizAnswer::schema()});

} // namespace

QuizAnswer::QuizAnswer()
    : Object(schema()) {
    set(id, sys::UUID().uuidString());
}

// Delegates to the default constructor, so the schema and a fresh id are in place before the
// decoded values are set.
QuizAnswer::QuizAnswer(const sys::Decoder& decoder)
    : QuizAnswer() {
    set(answer, decoder.decode<std::string>("answer"));
    set(isCorrect, decoder.decode<bool>("correct"));
}

} // namespace velmora
