// Stand-in of the mediation SDK (the AppLovin service): its shared instance with settings and
// initialisation, and the ad object every format of it derives from.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys::sdk::ads::mediation {

struct SdkSettings {
    bool isMuted = false;
    std::vector<std::string> testDeviceAdvertisingIdentifiers;
    bool isVerboseLoggingEnabled = false;
};

// What initialisation reports.
struct SdkConfiguration {
    std::optional<std::string> countryCode;
};

class Sdk {
public:
    // The shared instance; nothing while a test has made it absent.
    static Sdk* shared();
    // Test setting: whether `shared()` gives nothing.
    static void setSharedInstanceAbsent(bool absent);

    SdkSettings& settings() { return settings_; }
    const std::string& mediationProvider() const { return mediationProvider_; }
    void setMediationProvider(std::string provider) { mediationProvider_ = std::move(provider); }
    // Asks the ad server; the handler runs on the main loop after its answer.
    void initialize(std::function<void(const SdkConfiguration&)> handler);
    bool isInitialized() const { return initialized_; }
    const SdkConfiguration& configuration() const { return configuration_; }

    // Back to a fresh instance, for tests.
    void reset();

private:
    SdkSettings settings_;
    std::string mediationProvider_;
    SdkConfiguration configuration_;
    bool initialized_ = false;
};

// An ad object of the mediation SDK: unit, format label, who served it and what it earned.
class Ad {
public:
    Ad(std::string adUnitIdentifier, std::string formatLabel)
        : adUnitIdentifier_(std::move(adUnitIdentifier))
        , formatLabel_(std::move(formatLabel)) {}
    virtual ~Ad() = default;

    const std::string& adUnitIdentifier() const { return adUnitIdentifier_; }
    const std::string& formatLabel() const { return formatLabel_; }
    const std::string& networkName() const { return networkName_; }
    double revenue() const { return revenue_; }
    const std::optional<std::string>& creativeIdentifier() const { return creativeIdentifier_; }
    const std::optional<std::string>& placement() const { return placement_; }
    void setPlacement(std::optional<std::string> placement) { placement_ = std::move(placement); }

    // Sent with the ad's next load as extras.
    void setExtraParameter(const std::string& key, std::string value) {
        extraParameters_[key] = std::move(value);
    }
    const std::map<std::string, std::string>& extraParameters() const { return extraParameters_; }
    // Kept with the ad for the mediated networks (bids); not sent to the server.
    void setLocalExtraParameter(const std::string& key, std::any value) {
        localExtraParameters_[key] = std::move(value);
    }
    const std::map<std::string, std::any>& localExtraParameters() const {
        return localExtraParameters_;
    }

protected:
    void setServed(std::string networkName, double revenue,
                   std::optional<std::string> creativeIdentifier) {
        networkName_ = std::move(networkName);
        revenue_ = revenue;
        creativeIdentifier_ = std::move(creativeIdentifier);
    }

private:
    std::string adUnitIdentifier_;
    std::string formatLabel_;
    std::string networkName_;
    double revenue_ = 0;
    std::optional<std::string> creativeIdentifier_;
    std::optional<std::string> placement_;
    std::map<std::string, std::string> extraParameters_;
    std::map<std::string, std::any> localExtraParameters_;
};

} // namespace sys::sdk::ads::mediation
