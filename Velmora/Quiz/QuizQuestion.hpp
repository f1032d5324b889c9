// One question of a quiz: its page, answer options, hint and state.
#pragma once

#include "Velmora/Quiz/QuizAnswer.hpp"
#include "Velmora/Quiz/QuizHelp.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/objectdb/Object.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

class QuizQuestion : public sys::objectdb::Object {
public:
    /// Values of `stateId`.
    static constexpr std::int64_t answeredCorrectly = 0;
    static constexpr std::int64_t answeredWrongly = 1;
    static constexpr std::int64_t notShown = 2;
    static constexpr std::int64_t current = 3;

    static constexpr std::string_view className = "QuizQuestion";
    static constexpr sys::objectdb::Property<std::string> id{"id"};
    static constexpr sys::objectdb::Property<std::int64_t> serverId{"serverId"};
    static constexpr sys::objectdb::Property<std::string> question{"question"};
    static constexpr sys::objectdb::Property<std::int64_t> helpUseCount{"helpUseCount"};
    static constexpr sys::objectdb::Property<std::optional<std::string>> questionImage{
        "questionImage"};
    static constexpr sys::objectdb::Property<std::string> answersType{"answersType"};
    static constexpr sys::objectdb::Property<sys::objectdb::Link<QuizHelp>> help{"help"};
    static constexpr sys::objectdb::Property<sys::objectdb::List<QuizAnswer>> answers{"answers"};
    static constexpr sys::objectdb::Property<sys::objectdb::Link<QuizAnswer>> usersAnswer{
        "usersAnswer"};
    static constexpr sys::objectdb::Property<std::int64_t> stateId{"stateId"};
    static const sys::objectdb::ObjectSchema& schema();

    /// A new question: a fresh id, answers type "list", state "not yet shown".
    QuizQuestion();
    explicit QuizQuestion(sys::objectdb::Object object)
        : Object(std::move(object)) {}
    /// Reads "id" into `serverId`, "question", "questionImage" and "help" when present and not
    /// null, "answersType", and "answers", whose options are stored in a random order.
    explicit QuizQuestion(const sys::Decoder& decoder);
};

} // namespace velmora
