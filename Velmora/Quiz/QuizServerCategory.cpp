/*
 * Defines the stored form of a quiz category: its database schema, its defaults and how it is
 * filled from a server reply. The schema is registered with the database provider while static
 * objects are initialised, as a side effect of a constant.
 */
#include "Velmora/Quiz/QuizServerCategory.hpp"

#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/ReplyText.hpp"
#include "system/foundation/UUID.hpp"

#include <cstdint>

namespace velmora {

const sys::objectdb::ObjectSchema& QuizServerCategory::schema() {
    static const sys::objectdb::ObjectSchema value{className, id,   id,      title,
                                                   premium,   icon, example, exampleType};
    return value;
}

namespace {

// A class of the app's database.
[[maybe_unused]] const bool registered =
    RealmProvider::registerObjectClasses({&QuizServerCategory::schema()});

} // namespace

QuizServerCategory::QuizServerCategory()
    : Object(schema()) {
    set(id, sys::UUID().uuidString());
    set(exampleType, "example");
}

// Delegating first attaches the schema and the defaults, which the decoded values then overwrite:
// a server id of 12 replaces the fresh UUID with "12".
QuizServerCategory::QuizServerCategory(const sys::Decoder& decoder)
    : QuizServerCategory() {
    set(id, std::to_string(decoder.decode<std::int64_t>("id")));
    set(title, displayedText(decoder.decode<std::string>("title"), displayedTitleBytes));
    set(example, displayedText(decoder.decode<std::string>("example"), displayedSummaryBytes));
    set(icon, decoder.decode<std::string>("icon"));
    set(exampleType, decoder.decode<std::string>("exampleType"));
    set(premium, decoder.decode<bool>("premium"));
}

} // namespace velmora
