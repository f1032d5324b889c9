// An answer service query string → the worker's question or the service's error reply.
#include "fuzz/FuzzInput.hpp"
#include "tools/services/AnswerService.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // the worker is never asked here: questionOf only reads the parameters
    static tools::AnswerWorker worker("/nonexistent", "", std::chrono::milliseconds(1));
    static const tools::AnswerService service("ABCDEF-1234567890", worker);
    httplib::Params parameters;
    httplib::detail::parse_query_text(std::string(fuzzing::text(bytes, size)), parameters);
    const auto question = service.questionOf(parameters);
    if (const auto* asked = std::get_if<nlohmann::json>(&question)) {
        // what goes to the worker is always one line of JSON
        const auto line = asked->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (line.find('\n') != std::string::npos) {
            fuzzing::fail("a question over more than one line");
        }
    }
    return 0;
}
