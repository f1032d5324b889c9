#include "system/sdk/ads/client/AdReplies.hpp"

#include "system/foundation/Decoder.hpp"
#include "system/foundation/JSONDecoder.hpp"

namespace sys::sdk::ads {
namespace {

AdError malformed(const DecodingError& error) {
    return {AdError::invalidReplyCode,
            std::string("The ad server's reply is malformed: ") + error.what()};
}

// The server's "error" member: its code and message, each optional.
struct ServerError {
    explicit ServerError(const Decoder& decoder)
        : code(decoder.decodeIfPresent<int>("code"))
        , message(decoder.decodeIfPresent<std::string>("message")) {}

    std::optional<int> code;
    std::optional<std::string> message;
};

std::string text(const Decoder& reply, std::string_view key) {
    return reply.decodeIfPresent<std::string>(key).value_or(std::string());
}

} // namespace

std::variant<FilledAdReply, AdError> readAdReply(std::string_view body, const std::string& unit) {
    try {
        const JSONNode document = JSONDecoder::parse(body);
        const Decoder reply(document);
        if (!reply.decodeIfPresent<bool>("filled").value_or(false)) {
            const auto error = reply.decodeIfPresent<ServerError>("error");
            return AdError{error && error->code ? *error->code : AdError::noFillCode,
                           error && error->message ? *error->message : "No fill"};
        }
        return FilledAdReply{{unit, text(reply, "ad_id"), text(reply, "network"),
                              text(reply, "creative_id"),
                              reply.decodeIfPresent<double>("revenue").value_or(0),
                              text(reply, "currency"), nullptr},
                             text(reply, "creative")};
    } catch (const DecodingError& error) {
        return malformed(error);
    }
}

std::variant<std::optional<Bid>, AdError> readBidReply(std::string_view body) {
    try {
        const JSONNode document = JSONDecoder::parse(body);
        const Decoder reply(document);
        if (!reply.decodeIfPresent<bool>("bid").value_or(false)) {
            return std::optional<Bid>();
        }
        return std::optional(
            Bid{text(reply, "keyword"), reply.decodeIfPresent<double>("price").value_or(0)});
    } catch (const DecodingError& error) {
        return malformed(error);
    }
}

} // namespace sys::sdk::ads
