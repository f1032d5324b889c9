// The history record of one recognised problem, keyed by its LaTeX.
#pragma once

#include "Velmora/Solving/InputEquation.hpp"
#include "system/objectdb/Object.hpp"

#include <optional>
#include <string>

namespace velmora {

class Equation : public sys::objectdb::Object {
public:
    static constexpr std::string_view className = "Equation";
    static constexpr sys::objectdb::Property<sys::Date> date{"date"};
    static constexpr sys::objectdb::Property<std::string> text{"text"};
    static constexpr sys::objectdb::Property<std::optional<std::string>> solutionQuery{
        "solutionQuery"};
    static constexpr sys::objectdb::Property<std::string> wolfram{"wolfram"};
    static const sys::objectdb::ObjectSchema& schema();

    /// A new entry dated now, with empty texts.
    Equation();
    explicit Equation(sys::objectdb::Object object)
        : Object(std::move(object)) {}

    /// The entry of a recognised problem: its LaTeX, display LaTeX and answer-service input,
    /// dated `date`.
    static Equation of(const InputEquation& equation, sys::Date date);
};

} // namespace velmora
