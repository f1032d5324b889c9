// The app's one bootstrap client, `appWrapton`, through which every app-side use of a maker's
// library goes; the configuration the app starts it with; and the app's settings of the cached
// setup response.
#pragma once

#include "Velmora/App/AppBuildSettings.hpp"
#include "Velmora/AppSettings.hpp"
#include "libs/bootstrap/Wrapton.hpp"
#include "system/sdk/appservices/AppServices.hpp"

namespace velmora {

using AppWraptonClient = wrapton::Wrapton<AppSettings>;

// Built on first use by the bootstrap's live factory; lives for the process.
AppWraptonClient& appWrapton();

// The bootstrap's configuration as the app fills it: no attribution link, the store id, the
// app's id at the maker ("ardeno_ios"), no customer support, the analytics service SDK's app
// instance id and event log, the backend's base URL, no notification presentation options with
// the app itself as the notification centre's delegate, and the build's keys.
wrapton::WraptonConfiguration makeWraptonConfiguration(const AppBuildSettings& buildSettings,
                                                       sys::sdk::AppServices& appServices);

// The app's settings of the cached setup response (`Wrapton.appSettings`); stops the app when
// nothing is cached yet.
AppSettings appSettings(const AppWraptonClient& wrapton);

} // namespace velmora
