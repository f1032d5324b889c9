// Client factories that record, in one list, which client was made in which order and with
// what, and hand back inert clients (the identifiers manager is the real one over the test's
// stores).
#pragma once

#include "libs/bootstrap/ClientFactories.hpp"
#include "libs/bootstrap/tests/BootstrapTestSupport.hpp"
#include "libs/testing/Recorders.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bootstraptests {

// What the factories saw. `mutex` covers `steps`; the input fields are set by plain writes, so
// read them once the call that makes the client has returned. An empty field means its factory has
// not run.
struct Recording {
    std::mutex mutex;
    std::vector<std::string> steps;
    std::optional<lurkwell::Lurkwell::LiveInputs> lurkwellInputs;
    std::optional<kestrin::KestrinLiveArguments> kestrinArguments;
    std::optional<vesko::VeskoDependencies> veskoDependencies;
    std::optional<wrapton::SecretMenuInputs> secretMenuInputs;
    std::optional<wrapton::UserNotificationsInputs> notificationsInputs;
    std::optional<std::string> trackingPersistenceKey;
    std::optional<std::string> legalPersistenceKey;
    std::optional<customersupport::SupportInputs> supportInputs;

    void step(std::string name) {
        const std::lock_guard lock(mutex);
        steps.push_back(std::move(name));
    }
};

struct RecordingFactories {
    // Shared, so copies of this struct and the factories made from it write to one list.
    std::shared_ptr<Recording> recording = std::make_shared<Recording>();
    testsupport::RecordingVesko vesko;
    testsupport::RecordingLurkwell lurkwell;
    ScriptedBackend backend;

    // Each factory captures the recording by value and can therefore outlive this object. The
    // Lurkwell and backend clients are made here, at the time of this call, and handed out later.
    // The backend client shares the script's state, so `setNetworkUp` still reaches it afterwards,
    // but it copies `attemptTime`, which has to be set before.
    wrapton::ClientFactories<AppSettings> factories() const {
        auto live = wrapton::ClientFactories<AppSettings>::live();
        // Begins from a default value, not from `live`, so a factory added to the type needs its
        // own entry below to be recorded.
        wrapton::ClientFactories<AppSettings> factories;
        factories.portello = [r = recording, start = live.portello](auto dependencies) {
            r->step("portello");
            return start(std::move(dependencies));
        };
        factories.lurkwell = [r = recording, client = lurkwell.client()](const auto& inputs) {
            r->step("lurkwell");
            r->lurkwellInputs = inputs;
            return client;
        };
        factories.vesko = [r = recording, recorder = vesko] {
            r->step("vesko");
            // A name before `::` is looked up among namespaces and types only, so this is the
            // namespace `vesko` and not the member of that name.
            vesko::VeskoWitness client = recorder.client();
            // Held weakly: the recording keeps copies of this client.
            client._start =
                [weak = std::weak_ptr<Recording>(r)](const vesko::VeskoDependencies& dependencies) {
                    // The recording must still exist when `_start` is called, as the pointer is
                    // used directly. A strong capture would close a circle: the recording holds
                    // inputs, those hold this client, and the client would hold the recording.
                    const auto recording = weak.lock();
                    // Starting is a step apart from making the client, so a test can see what was
                    // made between the two.
                    recording->step("vesko._start");
                    recording->veskoDependencies = dependencies;
                };
            return client;
        };
        factories.userTracking = [r = recording](const wrapton::StatePersistence& persistence,
                                                 vesko::VeskoWitness, const lurkwell::Lurkwell&) {
            r->step("userTracking");
            // The key is enough to tell which stored state the client was given; the rest of the
            // persistence value is dropped.
            r->trackingPersistenceKey = persistence.key;
            return torvusertracking::TorvUserTracking::noop();
        };
        factories.secretMenu = [r = recording](const wrapton::SecretMenuInputs& inputs) {
            r->step("secretMenu");
            r->secretMenuInputs = inputs;
            return secretmenu::SecretMenu::noop();
        };
        factories.userNotifications =
            [r = recording](const wrapton::UserNotificationsInputs& inputs) {
                r->step("userNotifications");
                r->notificationsInputs = inputs;
                return torvusernotifications::TorvUserNotifications::noop();
            };
        factories.kestrin = [r = recording, client = backend.client()](auto arguments) {
            r->step("kestrin");
            r->kestrinArguments = std::move(arguments);
            return client;
        };
        factories.legal = [r = recording](const wrapton::LegalInputs<AppSettings>& inputs) {
            r->step("legal");
            r->legalPersistenceKey = inputs.persistence.key;
            return torvlegal::TorvLegal::noop();
        };
        factories.customerSupport =
            [r = recording](const wrapton::CustomerSupportInputs<AppSettings>& support) {
                r->step("customerSupport");
                r->supportInputs = support.inputs;
                return customersupport::CustomerSupport::noop();
            };
        return factories;
    }
    std::vector<std::string> steps() const {
        // The copy is made under the lock, so a caller can compare it while other threads add
        // steps.
        const std::lock_guard lock(recording->mutex);
        return recording->steps;
    }
};

} // namespace bootstraptests
