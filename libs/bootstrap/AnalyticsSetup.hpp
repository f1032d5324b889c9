// The container's analytics step: with analytics on, the live diagnostics client, then the
// live analytics client started at once over it; with analytics off, both inert and nothing
// started. The standard app analytics are built on the two either way.
#pragma once

#include "libs/bootstrap/WraptonAnalytics.hpp"
#include "libs/bootstrap/WraptonConfiguration.hpp"
#include "libs/diagnostics/LurkwellLive.hpp"
#include "libs/storage/QBundle/QBundle.hpp"
#include "libs/storage/Storages/SecretsStorage.hpp"
#include "libs/storage/TorvPortello/PortelloManager.hpp"

#include <functional>
#include <memory>

namespace wrapton {

struct AnalyticsSetupInputs {
    const WraptonConfiguration& configuration;
    const qbundle::QBundle& qBundle;
    const storages::SecretsStorage& secretsStorage;
    std::shared_ptr<torvportello::PortelloManager> portello;
    bool installedBeforeVesko;
    // Whether the device is a staff device; the diagnostics sampling asks it from any thread.
    std::function<bool()> isVorbin;
};

WraptonAnalytics makeAnalytics(
    const AnalyticsSetupInputs& inputs,
    const std::function<lurkwell::Lurkwell(const lurkwell::Lurkwell::LiveInputs&)>& makeLurkwell,
    const std::function<vesko::VeskoWitness()>& makeVesko);

// The diagnostics service a build reports to: development for a debug build, else production.
lurkwell::Environment diagnosticsEnvironment(const qbundle::QBundle& qBundle);

} // namespace wrapton
