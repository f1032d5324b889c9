// The diagnostics engine's events about its own trouble: failed uploads, setup results and
// file-system errors. They travel like any other event and are sampled by the same rules.
// Each takes the info providers' answers and sets its own entries on them (its own win).
#pragma once

#include "libs/diagnostics/SelfDiagnosticCategories.hpp"
#include "libs/diagnostics/ThrowingOperation.hpp"

#include <cstdint>
#include <exception>
#include <optional>

namespace lurkwell::selfDiagnostic {

using IdGenerator = std::function<sys::UUID()>;
using FileSystemLeaf = SimpleCategory Categories::FileSystem::*;

DebugEventWithMetadata networkOperationFailedEvent(sys::Date createdAt, std::exception_ptr error,
                                                   double requestDuration,
                                                   const IdGenerator& idGenerator,
                                                   const ValueProviders& infoProviders);

DebugEventWithMetadata storagePathsFailedEvent(std::exception_ptr error, sys::Date createdAt,
                                               const IdGenerator& idGenerator,
                                               const ValueProviders& infoProviders);

DebugEventWithMetadata
fileSystemOperationFailedEvent(std::exception_ptr error, FileSystemLeaf leaf,
                               const ThrowingOperation::Environment& environment);

DebugEventWithMetadata sendEventsFailedEvent(sys::Date createdAt, std::int64_t chunkSize,
                                             std::exception_ptr error,
                                             const IdGenerator& idGenerator, double requestDuration,
                                             const ValueProviders& infoProviders);

DebugEventWithMetadata setupFailedEvent(std::exception_ptr error,
                                        const ThrowingOperation::Environment& environment,
                                        std::optional<double> requestDuration);

DebugEventWithMetadata setupCompletedEvent(const std::vector<std::exception_ptr>& rulesErrors,
                                           const ThrowingOperation::Environment& environment,
                                           double requestDuration);

// The keychain could not read or keep the diagnostics user id.
DebugEventWithMetadata keychainFailedEvent(std::exception_ptr error, sys::Date createdAt,
                                           const IdGenerator& idGenerator,
                                           const ValueProviders& infoProviders);

// Unreadable records dropped from the events file ("dropped_events"), and where a file that
// did not parse at all was moved ("damaged_file_moved_to"), in one event.
DebugEventWithMetadata
unreadableEventsDroppedEvent(std::int64_t droppedEvents, const std::optional<std::string>& movedTo,
                             const ThrowingOperation::Environment& environment);

// The error wrappers of the engine's throwing operations.
ThrowingOperation::ErrorWrapper fileSystemErrorWrapper(FileSystemLeaf leaf);
ThrowingOperation::ErrorWrapper setupErrorWrapper();

} // namespace lurkwell::selfDiagnostic
