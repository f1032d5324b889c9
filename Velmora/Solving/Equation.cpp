#include "Velmora/Solving/Equation.hpp"

namespace velmora {

const sys::objectdb::ObjectSchema& Equation::schema() {
    static const sys::objectdb::ObjectSchema value{className, text,          date,
                                                   text,      solutionQuery, wolfram};
    return value;
}

Equation::Equation()
    : Object(schema()) {
    set(date, sys::Date::now());
}

Equation Equation::of(const InputEquation& equation, sys::Date when) {
    Equation entry;
    entry.set(date, when);
    entry.set(text, equation.latex);
    entry.set(solutionQuery, equation.displayLatex);
    entry.set(wolfram, equation.wolframInput);
    return entry;
}

} // namespace velmora
