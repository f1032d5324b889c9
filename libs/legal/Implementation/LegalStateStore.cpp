#include "libs/legal/Implementation/LegalStateStore.hpp"

#include "libs/backend/Implementation/Support/StrictStorageLayers.hpp"

#include <map>

namespace torvlegal {
namespace {

constexpr const char* defaultsKey = "Legal";
constexpr const char* skippedVersionKey = "lastSkippedTermsOfServiceVersion";

} // namespace

InternalState::InternalState(const sys::Decoder& decoder)
    : lastSkippedTermsOfServiceVersion(decoder.decodeIfPresent<std::string>(skippedVersionKey)) {}

void InternalState::encode(sys::Encoder& encoder) const {
    // An object even when empty, so that the empty state is "{}" and reads back.
    encoder.encode(std::map<std::string, std::string>());
    encoder.encodeIfPresent(skippedVersionKey, lastSkippedTermsOfServiceVersion);
}

lurkwell::StateStorageSupport& legalStorageSupport() {
    static lurkwell::StateStorageSupport support("legal", "Legal");
    return support;
}

persistence::Storage<InternalState>
legalStorage(const persistenceimplementation::StatePersistence& persistence,
             const lurkwell::Lurkwell& legalLurkwell) {
    const persistence::Storage<InternalState> checked =
        legalStorageSupport().storage<InternalState>(persistence, defaultsKey, legalLurkwell);
    const persistence::Storage<InternalState> strict =
        kestrin::strictlyCodable<InternalState>(kestrin::strictlyEncrypted(
            kestrin::strictUserDefaults(persistence.userDefaults, defaultsKey),
            sys::dataFromString(persistence.key), persistence.iv));
    return persistence::Storage<InternalState>(strict._get, checked._set);
}

LegalStateManager::LegalStateManager(persistence::Storage<InternalState> storage,
                                     lurkwell::Lurkwell legalLurkwell, sys::Executor& executor)
    : storage_(std::move(storage))
    , lurkwell_(std::move(legalLurkwell))
    , published_(legalStorageSupport().read(storage_, lurkwell_), executor) {}

void LegalStateManager::setLastSkippedTermsOfServiceVersion(const std::string& version) {
    published_.update(
        [&](InternalState& state) { state.lastSkippedTermsOfServiceVersion = version; },
        [this](const InternalState& state) {
            legalStorageSupport().write(state, storage_, lurkwell_);
        });
}

} // namespace torvlegal
