/*
 * Turns the ad server's JSON bodies into typed results for the client's load and bid calls. Both
 * readers parse the body, test a yes/no member first and read the members of a positive answer
 * only when it is true. Faults found in the content are returned through one helper, and decoding
 * exceptions are caught and take the same way out, so a caller handles them as plain values.
 * Nothing is kept between calls.
 */
#include "system/sdk/ads/client/AdReplies.hpp"

#include "system/foundation/Decoder.hpp"
#include "system/foundation/JSONDecoder.hpp"

namespace sys::sdk::ads {
namespace {

AdError malformed(const std::string& fault) {
    return {AdError::invalidReplyCode, "The ad server's reply is malformed: " + fault};
}

// The server's "error" member: its code and message, each optional.
struct ServerError {
    explicit ServerError(const Decoder& decoder)
        : code(decoder.decodeIfPresent<int>("code"))
        , message(decoder.decodeIfPresent<std::string>("message")) {}

    std::optional<int> code;
    std::optional<std::string> message;
};

// An absent member reads as empty text, so callers cannot tell it from one that was sent empty.
std::string text(const Decoder& reply, std::string_view key) {
    return reply.decodeIfPresent<std::string>(key).value_or(std::string());
}

// An address longer than this is no path the ad server serves, and no server takes it in a
// request line.
constexpr std::size_t longestCreativeAddress = 2048;

} // namespace

std::variant<FilledAdReply, AdError> readAdReply(std::string_view body, const std::string& unit) {
    try {
        const JSONNode document = JSONDecoder::parse(body);
        const Decoder reply(document);
        if (!reply.decodeIfPresent<bool>("filled").value_or(false)) {
            const auto error = reply.decodeIfPresent<ServerError>("error");
            // Code and message fall back separately: an error holding only the code 303 gives 303
            // with "No fill", and a reply without an error member gives 204 with the same text.
            return AdError{error && error->code ? *error->code : AdError::noFillCode,
                           error && error->message ? *error->message : "No fill"};
        }
        std::string creative = text(reply, "creative");
        if (creative.empty()) {
            return malformed("a filled ad names no creative");
        }
        // The limit itself still passes: 2048 bytes are accepted, 2049 are not.
        if (creative.size() > longestCreativeAddress) {
            return malformed("the creative's address is longer than " +
                             std::to_string(longestCreativeAddress) + " bytes");
        }
        // The image pointer stays null here; the client sets it once the creative is fetched and
        // decoded.
        return FilledAdReply{{unit, text(reply, "ad_id"), text(reply, "network"),
                              text(reply, "creative_id"),
                              reply.decodeIfPresent<double>("revenue").value_or(0),
                              text(reply, "currency"), nullptr},
                             std::move(creative)};
    } catch (const DecodingError& error) {
        return malformed(error.what());
    }
}

std::variant<std::optional<Bid>, AdError> readBidReply(std::string_view body) {
    try {
        const JSONNode document = JSONDecoder::parse(body);
        const Decoder reply(document);
        // Declining to bid is a success that holds an empty optional, so a caller checks the
        // variant first and the optional second.
        if (!reply.decodeIfPresent<bool>("bid").value_or(false)) {
            return std::optional<Bid>();
        }
        std::string keyword = text(reply, "keyword");
        // The keyword goes into the next ad request, where a NUL would end the text early.
        if (keyword.find('\0') != std::string::npos) {
            return malformed("the bid's keyword holds a NUL character");
        }
        return std::optional(
            Bid{std::move(keyword), reply.decodeIfPresent<double>("price").value_or(0)});
    } catch (const DecodingError& error) {
        return malformed(error.what());
    }
}

} // namespace sys::sdk::ads
