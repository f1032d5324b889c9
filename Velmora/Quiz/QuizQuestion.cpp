/*
 * Builds a quiz question, either blank with defaults or from a server reply, and registers its
 * database classes during static initialisation. The decoding constructor starts from the blank
 * one, overwrites its fields, and shuffles the answers before setting them.
 */
#include "Velmora/Quiz/QuizQuestion.hpp"

#include "Velmora/Database/RealmProvider.hpp"
#include "system/foundation/UUID.hpp"

#include <random>
#include <vector>

namespace velmora {

namespace {

// Fisher-Yates over the system's random device.
void shuffle(std::vector<QuizAnswer>& answers) {
    std::random_device random;
    // With 4 answers the picks range over 0 to 3, 0 to 2 and 0 to 1. An answer may stay in place,
    // which keeps all orders equally likely. Empty and single-item lists skip the loop.
    for (std::size_t i = answers.size(); i > 1; --i) {
        std::uniform_int_distribution<std::size_t> pick(0, i - 1);
        std::swap(answers[i - 1], answers[pick(random)]);
    }
}

} // namespace

const sys::objectdb::ObjectSchema& QuizQuestion::schema() {
    // Local to the function so that it is ready when the registration below asks for it during
    // static initialisation.
    static const sys::objectdb::ObjectSchema value{
        className,     id,          id,   serverId, question,    helpUseCount,
        questionImage, answersType, help, answers,  usersAnswer, stateId};
    return value;
}

namespace {

// A class of the app's database, with the classes its links and lists reach.
[[maybe_unused]] const bool registered = RealmProvider::registerObjectClasses(
    {&QuizQuestion::schema(), &QuizAnswer::schema(), &QuizHelp::schema()});

} // namespace

QuizQuestion::QuizQuestion()
    : Object(schema()) {
    set(id, sys::UUID().uuidString());
    set(answersType, "list");
    set(stateId, notShown);
}

QuizQuestion::QuizQuestion(const sys::Decoder& decoder)
    : QuizQuestion() {
    set(serverId, decoder.decode<std::int64_t>("id"));
    set(question, decoder.decode<std::string>("question"));
    set(questionImage, decoder.decodeIfPresent<std::string>("questionImage"));
    set(answersType, decoder.decode<std::string>("answersType"));
    if (auto hint = decoder.decodeIfPresent<QuizHelp>("help")) {
        set(help, std::move(*hint));
    }
    // Shuffled once, before being set, so the order belongs to the record and the server's order
    // is not kept.
    auto options = decoder.decode<std::vector<QuizAnswer>>("answers");
    shuffle(options);
    set(answers, std::move(options));
}

} // namespace velmora
