// The legal module's own state: the terms version whose update the user skipped, kept encrypted
// under the user-defaults key "Legal" across launches; and the in-memory consent state that the
// legal client shares with the tracking-consent client.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/diagnostics/StateStorageSupport.hpp"
#include "libs/legal/Implementation/PublishedState.hpp"
#include "libs/legal/Implementation/TrackingConsentInternalState.hpp"
#include "libs/storage/Persistence/Storage.hpp"
#include "libs/storage/PersistenceImplementation/CheckedStateStorage.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <optional>
#include <string>

namespace torvlegal {

struct InternalState {
    std::optional<std::string> lastSkippedTermsOfServiceVersion;

    InternalState() = default;
    explicit InternalState(std::optional<std::string> version)
        : lastSkippedTermsOfServiceVersion(std::move(version)) {}
    // A missing key or a null is no skipped version.
    explicit InternalState(const sys::Decoder& decoder);
    // The empty state is the empty object.
    void encode(sys::Encoder& encoder) const;

    friend bool operator==(const InternalState&, const InternalState&) = default;
};

// The serial queue "legal.storage" the store writes on, and the store's reports.
lurkwell::StateStorageSupport& legalStorageSupport();

// Encrypted JSON under "Legal" (AES-256-CBC; the persistence key's UTF-8 bytes and the 16-byte
// vector are settings), written in batches on "legal.storage". A key that cannot encrypt is
// reported once as "persistence"/"write_state" and nothing is kept. Reading is strict: stored
// bytes that do not decrypt or decode fail the read (and stay stored until the next write).
persistence::Storage<InternalState>
legalStorage(const persistenceimplementation::StatePersistence& persistence,
             const lurkwell::Lurkwell& legalLurkwell);

// Holds the legal state for the process: read once from the store when made (a failing read is
// the empty state and one "persistence"/"read_state" event), saved after every change.
class LegalStateManager {
public:
    LegalStateManager(persistence::Storage<InternalState> storage, lurkwell::Lurkwell legalLurkwell,
                      sys::Executor& executor = sys::globalQueue());

    InternalState state() const { return published_.state(); }
    // Publishes and saves the state with the skipped version.
    void setLastSkippedTermsOfServiceVersion(const std::string& version);
    sys::AsyncStream<InternalState> subscribe() { return published_.subscribe(); }

private:
    persistence::Storage<InternalState> storage_;
    lurkwell::Lurkwell lurkwell_;
    PublishedState<InternalState> published_;
};

// The consent state of the process, never stored: no trackers and no acceptance at first.
using TrackingConsentStateManager = PublishedState<TrackingConsentInternalState>;

} // namespace torvlegal
