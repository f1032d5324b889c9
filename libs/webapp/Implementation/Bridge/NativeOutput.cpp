/*
 * Writes an answer as keyed members whose "type" tells the page how to read "data"; a success
 * without data leaves that member out rather than writing null.
 */
#include "libs/webapp/Implementation/Bridge/NativeOutput.hpp"

namespace wirelet {

void NativeOutput::encode(sys::Encoder& encoder) const {
    if (const auto* success = std::get_if<Success>(&output)) {
        if (success->data) {
            encoder.encode("data", *success->data);
        }
        encoder.encode("type", std::string("success"));
    } else {
        encoder.encode("data", std::get<Error>(output).message);
        encoder.encode("type", std::string("error"));
    }
}

} // namespace wirelet
