/*
 * Tracks operations whose start and end are separate calls, with the token carrying everything
 * between them. A start records a "started" event and encodes the id, the time and the prefixed
 * event; an end decodes them, works out the duration and records the same event as completed,
 * failed or canceled. The pullback and withDefaults closures build a further client on the same
 * track function and id generator. The no-op and failing variants fill the same closures without
 * making real tokens.
 */
#include "libs/diagnostics/ManualFailableOperations.hpp"

#include "libs/diagnostics/FailableOperationEvents.hpp"
#include "libs/diagnostics/OperationMetadata.hpp"
#include "system/foundation/Base64.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

namespace lurkwell {
namespace {

// Undoes the encoding of trackStarted in reverse order, Base64 first and JSON second. Each step
// has its own error kind, so a caller can tell damaged text from readable text with the wrong
// content. Only sys::DecodingError is translated; other exceptions pass through as they are.
OperationMetadata readToken(const std::string& token) {
    const std::optional<sys::Data> json = sys::dataFromBase64(token);
    if (!json) {
        throw ManualFailableOperations::Error::cannotDecodeBase64(token);
    }
    try {
        return sys::JSONDecoder().decode<OperationMetadata>(
            std::string_view(reinterpret_cast<const char*>(json->data()), json->size()));
    } catch (const sys::DecodingError& error) {
        throw ManualFailableOperations::Error::cannotDecodeJson(error.what());
    }
}

} // namespace

ManualFailableOperations::Error
ManualFailableOperations::Error::cannotDecodeBase64(const std::string& token) {
    return Error(Kind::cannotDecodeBase64, "Cannot decode base64 string: " + token);
}

ManualFailableOperations::Error
ManualFailableOperations::Error::cannotDecodeJson(const std::string& decodingError) {
    return Error(Kind::cannotDecodeJson, "Cannot decode JSON: " + decodingError);
}

ManualFailableOperations ManualFailableOperations::live(EventTrack track,
                                                        std::vector<std::string> prefix,
                                                        std::function<std::string()> idGenerator,
                                                        torvchronel::TimeProvider timeProvider) {
    // The three endings share this closure and differ only in status and error; a null error goes
    // with "completed" and "canceled".
    auto trackEnd = [track, timeProvider](const std::string& token, const char* status,
                                          std::exception_ptr error, const std::string& file,
                                          const std::string& function, std::uint64_t line) {
        // Reading the clock before decoding keeps the decoding time out of the duration. A start
        // at 100.0 and an end at 102.5 give 2.5 seconds.
        const double now = timeProvider.time().timeIntervalSinceReferenceDate;
        // An unreadable token throws here, before track is called, so no end event is recorded for
        // it.
        const OperationMetadata metadata = readToken(token);
        // The event from the token already has its prefix, so none is added here. Ending through a
        // client with another prefix still gives the categories of the start.
        track(endEvent(metadata.debugEvent, status,
                       {{failableOperationIdKey, metadata.id},
                        {failableOperationDurationKey, now - metadata.startTime}},
                       error),
              file, function, line);
    };
    return ManualFailableOperations{
        [track, prefix, idGenerator, timeProvider](const DebugEvent& event, const std::string& file,
                                                   const std::string& function,
                                                   std::uint64_t line) {
            // The clock is read first, so the time spent recording the start and encoding the
            // token counts towards the duration.
            const double now = timeProvider.time().timeIntervalSinceReferenceDate;
            const std::string id = idGenerator();
            // The prefixed event is both recorded and put in the token, which keeps the categories
            // of start and end the same.
            const DebugEvent prefixed = withCategoriesInFront(prefix, event);
            track(withStatus(prefixed, "started", {{failableOperationIdKey, id}}), file, function,
                  line);
            return sys::base64EncodedString(
                sys::JSONEncoder().encode(OperationMetadata(id, now, prefixed)));
        },
        [trackEnd](const std::string& token, const std::string& file, const std::string& function,
                   std::uint64_t line) {
            trackEnd(token, "completed", nullptr, file, function, line);
        },
        [trackEnd](const std::string& token, std::exception_ptr error, const std::string& file,
                   const std::string& function,
                   std::uint64_t line) { trackEnd(token, "failed", error, file, function, line); },
        [trackEnd](const std::string& token, const std::string& file, const std::string& function,
                   std::uint64_t line) {
            trackEnd(token, "canceled", nullptr, file, function, line);
        },
        [track, prefix, idGenerator, timeProvider](const std::vector<std::string>& categories) {
            // New categories go behind the existing ones: a prefix of "a" with categories "b" and
            // "c" gives "a", "b", "c". Working on a copy leaves this client's own prefix
            // unchanged.
            std::vector<std::string> longer = prefix;
            longer.insert(longer.end(), categories.begin(), categories.end());
            return live(track, std::move(longer), idGenerator, timeProvider);
        },
        [track, prefix, idGenerator, timeProvider](const ValueProviders& providers) {
            // Defaults are applied around the track function, once for the start event and again
            // for the end event, and are not stored in the token. After nested calls the newest
            // providers are applied first, then the older ones.
            return live(
                [track, providers](const DebugEvent& event, const std::string& file,
                                   const std::string& function, std::uint64_t line) {
                    track(withDefaultInfo(providers, event), file, function, line);
                },
                prefix, idGenerator, timeProvider);
        },
    };
}

// Clients derived from this one are no-op too. The nested noop calls sit inside closures and run
// only on demand; calling them while building would recurse without end.
ManualFailableOperations ManualFailableOperations::noop() {
    auto ignore = [](const std::string&, const std::string&, const std::string&, std::uint64_t) {};
    return ManualFailableOperations{
        [](const DebugEvent&, const std::string&, const std::string&, std::uint64_t) {
            return std::string();
        },
        ignore,
        [](const std::string&, std::exception_ptr, const std::string&, const std::string&,
           std::uint64_t) {},
        ignore,
        [](const std::vector<std::string>&) { return noop(); },
        [](const ValueProviders&) { return noop(); },
    };
}

ManualFailableOperations ManualFailableOperations::failing(IssueReporter report) {
    // Makes the closure for an ending without an error: the name "trackCanceled" and a token "t"
    // report "ManualFailableOperations.trackCanceled(t)". Deriving a client through pullback or
    // withDefaults reports nothing and passes the same reporter on.
    auto reporting = [report](std::string name) {
        return [report, name](const std::string& token, const std::string&, const std::string&,
                              std::uint64_t) {
            report("ManualFailableOperations." + name + "(" + token + ")");
        };
    };
    return ManualFailableOperations{
        [report](const DebugEvent& event, const std::string&, const std::string&, std::uint64_t) {
            report("ManualFailableOperations.trackStarted(" + event.debugDescription() + ")");
            return std::string();
        },
        reporting("trackCompleted"),
        [report](const std::string& token, std::exception_ptr error, const std::string&,
                 const std::string&, std::uint64_t) {
            report("ManualFailableOperations.trackFailed(" + token + ", " +
                   errorDescription(error) + ")");
        },
        reporting("trackCanceled"),
        [report](const std::vector<std::string>&) { return failing(report); },
        [report](const ValueProviders&) { return failing(report); },
    };
}

} // namespace lurkwell
