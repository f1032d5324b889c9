/*
 * Defines the database class of a question's hint and its two ways into being, fresh or decoded
 * from JSON. The schema is a local static, so the registration during program start can already
 * use it.
 */
#include "Velmora/Quiz/QuizHelp.hpp"

#include "Velmora/Database/RealmProvider.hpp"
#include "system/foundation/UUID.hpp"

namespace velmora {

const sys::objectdb::ObjectSchema& QuizHelp::schema() {
    static const sys::objectdb::ObjectSchema value{className, id, id, type, message};
    return value;
}

namespace {

// A class of the app's database.
[[maybe_unused]] const bool registered =
    RealmProvider::registerObjectClasses({&QuizHelp::schema()});

} // namespace

QuizHelp::QuizHelp()
    : Object(schema()) {
    set(id, sys::UUID().uuidString());
    set(type, "local");
}

// Delegates first, so the object has its fresh id and "local" before the decoded type replaces the
// latter.
QuizHelp::QuizHelp(const sys::Decoder& decoder)
    : QuizHelp() {
    set(type, decoder.decode<std::string>("type"));
    set(message, decoder.decode<std::string>("message"));
}

} // namespace velmora
