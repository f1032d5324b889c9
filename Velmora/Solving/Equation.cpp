/*
 * Describes the history record to the object database and fills it from a recognised problem. The
 * schema is registered during static initialisation, before any entry needs to be stored.
 */
#include "Velmora/Solving/Equation.hpp"

#include "Velmora/Database/RealmProvider.hpp"

namespace velmora {

const sys::objectdb::ObjectSchema& Equation::schema() {
    static const sys::objectdb::ObjectSchema value{className, text,          date,
                                                   text,      solutionQuery, wolfram};
    return value;
}

namespace {

// A class of the app's database.
[[maybe_unused]] const bool registered =
    RealmProvider::registerObjectClasses({&Equation::schema()});

} // namespace

Equation::Equation()
    : Object(schema()) {
    set(date, sys::Date::now());
}

Equation Equation::of(const InputEquation& equation, sys::Date when) {
    Equation entry;
    // Overwrites the current time that the default constructor has just set with the caller's
    // date.
    entry.set(date, when);
    entry.set(text, equation.latex);
    entry.set(solutionQuery, equation.displayLatex);
    entry.set(wolfram, equation.wolframInput);
    return entry;
}

} // namespace velmora
