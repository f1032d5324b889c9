// Decodes a reply body sent with a gzip or deflate content coding as it streams in, and tells a
// complete coded body from one cut off or followed by bytes that are not part of it.
#pragma once

#include "system/foundation/Data.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace sys::net::detail {

class ContentDecoder {
public:
    enum class Outcome { ok, tooLarge, undecodable };

    /// A decoder for the reply header `Content-Encoding: <coding>`, or nothing when the body is
    /// taken as it is ("identity", a coding not asked for, or several codings).
    static std::optional<ContentDecoder> forCoding(std::string_view coding);

    ContentDecoder(ContentDecoder&&) noexcept;
    ContentDecoder& operator=(ContentDecoder&&) noexcept;
    ~ContentDecoder();

    /// Appends what `bytes` decode to onto `body`; stops at a body larger than `maximumBytes`.
    /// Gzip members may follow each other; anything else after the end of the coded stream is
    /// undecodable.
    Outcome feed(std::string_view bytes, Data& body, std::size_t maximumBytes);
    /// Whether the body ended where the coded stream ends (an empty body is complete too).
    bool isComplete() const;

private:
    struct Stream;
    explicit ContentDecoder(std::unique_ptr<Stream> stream);

    std::unique_ptr<Stream> stream_;
};

} // namespace sys::net::detail
