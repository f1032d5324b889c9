#include "Velmora/Quiz/QuizHelp.hpp"

#include "system/foundation/UUID.hpp"

namespace velmora {

const sys::objectdb::ObjectSchema& QuizHelp::schema() {
    static const sys::objectdb::ObjectSchema value{className, id, id, type, message};
    return value;
}

QuizHelp::QuizHelp()
    : Object(schema()) {
    set(id, sys::UUID().uuidString());
    set(type, "local");
}

QuizHelp::QuizHelp(const sys::Decoder& decoder)
    : QuizHelp() {
    set(type, decoder.decode<std::string>("type"));
    set(message, decoder.decode<std::string>("message"));
}

} // namespace velmora
