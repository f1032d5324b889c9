/*
 * Builds the events with which the diagnostics engine reports on its own work: requests, setup,
 * files and the keychain. Each public builder picks a severity, a category path and its own info
 * entries, then hands them to makeEvent(), which adds the values of the info providers and a fresh
 * id. Paths come from walking the shared tree of categoriesRoot() by member pointer. The two
 * wrapper functions at the end package builders as callbacks that turn a caught error and an
 * environment into an event.
 */
#include "libs/diagnostics/SelfDiagnosticEvents.hpp"

#include "libs/diagnostics/ErrorCode.hpp"
#include "libs/diagnostics/RequestExecutor.hpp"
#include "libs/diagnostics/SetupResponse.hpp"
#include "libs/foundation/DictionaryHelpers.hpp"

namespace lurkwell {

// A function-local static is initialized on first use, and the language makes that safe when
// several threads arrive at once. Callers share the one object by reference.
const CategoriesPathUpTo<Categories>& categoriesRoot() {
    static const CategoriesPathUpTo<Categories> path{Categories{}};
    return path;
}

namespace selfDiagnostic {
namespace {

using Severity = DebugEvent::Severity;

// The common last step of the builders. The providers run here, on the calling thread, once for
// each event, so slow providers slow down every report; an exception from one passes through to
// the caller and no event is made.
DebugEventWithMetadata makeEvent(Severity severity, std::vector<std::string> categories,
                                 std::string description, std::optional<std::string> errorCode,
                                 const tamblin::JSONValue::Object& own, sys::Date createdAt,
                                 const IdGenerator& idGenerator,
                                 const ValueProviders& infoProviders) {
    tamblin::JSONValue::Object collected;
    for (const auto& [key, provide] : infoProviders) {
        // Should a key come up twice, the later value replaces the earlier one.
        collected.insert_or_assign(key, provide());
    }
    DebugEventWithMetadata event(
        DebugEvent(severity, std::move(categories), std::move(description), std::move(errorCode)),
        idGenerator(), createdAt, "", "", 0);
    // these events carry no call site
    event.info = tamblin::mergingDictionaries(own, std::move(collected));
    return event;
}

// The leaf's type ties it to Categories::Network, so a leaf from another branch does not compile.
// The same holds for the two helpers below with their own branches.
std::vector<std::string> networkPath(SimpleCategory Categories::Network::* leaf) {
    return categoriesRoot().member(&Categories::network).member(leaf).categories();
}

std::vector<std::string> setupPath(SimpleCategory Categories::Setup::* leaf) {
    // Setup sits below network in the tree, so the walk needs one step more than networkPath():
    // for the failed leaf it passes lurkwell_meta, network, setup and failed.
    return categoriesRoot()
        .member(&Categories::network)
        .member(&Categories::Network::setup)
        .member(leaf)
        .categories();
}

std::vector<std::string> fileSystemPath(FileSystemLeaf leaf) {
    return categoriesRoot().member(&Categories::fileSystem).member(leaf).categories();
}

// The case name and payload of a service error; the description of any other.
std::string errorRendering(std::exception_ptr error) {
    try {
        // An exception_ptr does not reveal its type, so it is rethrown to let the catch clauses
        // sort it. The pointer must not be null, as rethrowing a null one is undefined. A service
        // error with status 500 is rendered as "unsuccessfulResponse(statusCode: 500,
        // responseData: ...)".
        std::rethrow_exception(error);
    } catch (const RequestExecutor::Error& serviceError) {
        return serviceError.debugDescription();
    } catch (...) {
        return errorDescription(error);
    }
}

} // namespace

// Takes the time and the duration from the caller, because it receives no environment to read a
// clock from. The duration is stored as given, without a unit in the key, so callers have to agree
// on one.
DebugEventWithMetadata networkOperationFailedEvent(sys::Date createdAt, std::exception_ptr error,
                                                   double requestDuration,
                                                   const IdGenerator& idGenerator,
                                                   const ValueProviders& infoProviders) {
    return makeEvent(
        Severity::warning, networkPath(&Categories::Network::generic),
        "A network operation failed.", errorCodeText(error),
        {{"request_duration", requestDuration}, {"error_description", errorDescription(error)}},
        createdAt, idGenerator, infoProviders);
}

// Always filed under searching_files, since it concerns finding the storage paths and not an
// operation on a particular file.
DebugEventWithMetadata storagePathsFailedEvent(std::exception_ptr error, sys::Date createdAt,
                                               const IdGenerator& idGenerator,
                                               const ValueProviders& infoProviders) {
    return makeEvent(Severity::warning, fileSystemPath(&Categories::FileSystem::searchingFiles),
                     "An error occurred when requesting the paths to save the file based storages.",
                     errorCodeText(error), {{"error_description", errorDescription(error)}},
                     createdAt, idGenerator, infoProviders);
}

// The message is the same for every operation, so the leaf chosen by the caller is what tells a
// failed write of an event from a failed search. The event's time is read from the environment
// here, when the failure is reported, not when the operation began.
DebugEventWithMetadata
fileSystemOperationFailedEvent(std::exception_ptr error, FileSystemLeaf leaf,
                               const ThrowingOperation::Environment& environment) {
    return makeEvent(
        Severity::warning, fileSystemPath(leaf), "An operation on the device file system failed.",
        errorCodeText(error), {{"error_description", errorDescription(error)}},
        environment.timeProvider.time(), environment.idGenerator, environment.infoProviders);
}

// The chunk size is recorded beside the duration so that a failure can be related to the size of
// the batch. The path is walked in place, as networkPath() accepts only leaves directly under
// network.
DebugEventWithMetadata sendEventsFailedEvent(sys::Date createdAt, std::int64_t chunkSize,
                                             std::exception_ptr error,
                                             const IdGenerator& idGenerator, double requestDuration,
                                             const ValueProviders& infoProviders) {
    return makeEvent(Severity::warning,
                     categoriesRoot()
                         .member(&Categories::network)
                         .member(&Categories::Network::sendNextBatch)
                         .member(&Categories::SendNextBatch::failed)
                         .categories(),
                     "A network operation to send events to Lurkwell failed.", errorCodeText(error),
                     {{"request_duration", requestDuration},
                      {"chunk_size", chunkSize},
                      {"error_description", errorDescription(error)}},
                     createdAt, idGenerator, infoProviders);
}

// The one builder here that uses the error severity. It stores the error under "error" through
// errorRendering(), where the other failure builders store errorDescription() under
// "error_description", so anything reading these events must expect both keys.
DebugEventWithMetadata setupFailedEvent(std::exception_ptr error,
                                        const ThrowingOperation::Environment& environment,
                                        std::optional<double> requestDuration) {
    tamblin::JSONValue::Object own{{"error", errorRendering(error)}};
    // Without a duration the key is left out, so a missing measurement cannot be mistaken for a
    // duration of 0.
    if (requestDuration) {
        own.emplace("request_duration", *requestDuration);
    }
    return makeEvent(Severity::error, setupPath(&Categories::Setup::failed), "Setup call failed.",
                     errorCodeText(error), own, environment.timeProvider.time(),
                     environment.idGenerator, environment.infoProviders);
}

// Errors in single rules do not make the setup a failure: the event stays at info and carries no
// error code, and the errors are listed in its info.
DebugEventWithMetadata setupCompletedEvent(const std::vector<std::exception_ptr>& rulesErrors,
                                           const ThrowingOperation::Environment& environment,
                                           double requestDuration) {
    tamblin::JSONValue::Object own{{"request_duration", requestDuration}};
    // The "errors" key appears only when there is something to list, one text per error in the
    // order given.
    if (!rulesErrors.empty()) {
        tamblin::JSONValue::Array errors;
        for (const std::exception_ptr& error : rulesErrors) {
            errors.emplace_back(describeRuleError(error));
        }
        own.emplace("errors", tamblin::JSONValue::array(std::move(errors)));
    }
    return makeEvent(Severity::info, setupPath(&Categories::Setup::completed),
                     "Setup call completed.", std::nullopt, own, environment.timeProvider.time(),
                     environment.idGenerator, environment.infoProviders);
}

DebugEventWithMetadata keychainFailedEvent(std::exception_ptr error, sys::Date createdAt,
                                           const IdGenerator& idGenerator,
                                           const ValueProviders& infoProviders) {
    return makeEvent(Severity::warning,
                     categoriesRoot()
                         .member(&Categories::keychain)
                         .member(&Categories::Keychain::userID)
                         .categories(),
                     "The diagnostics user id could not be read or written in the keychain.",
                     errorCodeText(error), {{"error_description", errorDescription(error)}},
                     createdAt, idGenerator, infoProviders);
}

// There is no exception behind this event, so it has no error code; the number of dropped events
// and, when the damaged file was moved, its new place are the only facts of its own.
DebugEventWithMetadata
unreadableEventsDroppedEvent(std::int64_t droppedEvents, const std::optional<std::string>& movedTo,
                             const ThrowingOperation::Environment& environment) {
    tamblin::JSONValue::Object own{{"dropped_events", droppedEvents}};
    if (movedTo) {
        own.emplace("damaged_file_moved_to", *movedTo);
    }
    return makeEvent(Severity::warning, fileSystemPath(&Categories::FileSystem::readingEvents),
                     "Unreadable events were dropped from the events file.", std::nullopt, own,
                     environment.timeProvider.time(), environment.idGenerator,
                     environment.infoProviders);
}

// Fixes the leaf now and leaves the error and the environment to be supplied when an operation
// fails. The leaf is a member pointer captured by value, so the wrapper can be kept for as long as
// needed.
ThrowingOperation::ErrorWrapper fileSystemErrorWrapper(FileSystemLeaf leaf) {
    return [leaf](std::exception_ptr error, const ThrowingOperation::Environment& environment) {
        return fileSystemOperationFailedEvent(error, leaf, environment);
    };
}

ThrowingOperation::ErrorWrapper setupErrorWrapper() {
    return [](std::exception_ptr error, const ThrowingOperation::Environment& environment) {
        // The wrapper's signature has no room for a duration, so events made this way lack
        // "request_duration"; code that has measured the request calls setupFailedEvent() directly
        // to include it.
        return setupFailedEvent(error, environment, std::nullopt);
    };
}

} // namespace selfDiagnostic
} // namespace lurkwell
