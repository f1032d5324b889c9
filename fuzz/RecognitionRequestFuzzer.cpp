// A recognition service request body → the photo it carries or the service's error reply; and
// the bytes as text the OCR engine read → LaTeX.
#include "fuzz/FuzzInput.hpp"
#include "tools/services/LatexFromText.hpp"
#include "tools/services/RecognitionService.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string body(fuzzing::text(bytes, size));
    const auto photo = tools::RecognitionService::photoOf(body);
    if (const auto* reply = std::get_if<tools::ServiceReply>(&photo)) {
        if (reply->status != 400 || !reply->body.contains("error")) {
            fuzzing::fail("a refused request without the service's error reply");
        }
    }
    (void)tools::latexFromText(body);
    return 0;
}
