// The AppLovin banner adapter: the mediation SDK's ad views, with the header bids as local extra
// parameters of each view, the configuration's extra parameters before each load, and the
// impression reported by the adapter once per loaded ad, when the view is on show.
#pragma once

#include "platform/ads/MediatorBanner.hpp"

namespace tilvane {

class AppLovinBanner final : public MediatorBanner {
public:
    // Builds the records of `format` at once.
    static std::shared_ptr<AppLovinBanner> make(AdsManager& manager, BannerFormat format);

    // The network that filled the record's last loaded ad ("applovin" while loading), and
    // whether that ad's impression is still to be reported.
    static const std::string& networkName(const Record& record);
    static bool isWaitingForImpressionTrack(const Record& record);

private:
    struct Info;
    AppLovinBanner(AdsManager& manager, BannerFormat format)
        : MediatorBanner(manager, Mediator::applovin, format) {}

    std::vector<std::string> unitsFor(BannerFormat format) const override;
    std::shared_ptr<Record> makeRecord(const std::string& unit) override;
    bool firstLoadAllowed() const override;
    bool recordLoadAllowed() const override { return true; }
    void prepareLoad(Record& record) override;
    void startLoad(Record& record) override;
    void setAutoReload(Record& record, bool on) override;
    void didLoad(Record& record) override;
    void didAttach(Record& record) override;
    const char* logName() const override { return "AppLovin"; }
    std::optional<AdsManagerConfig::HeaderBidding> headerBidding() const override;
    void trackImpressionIfShown(Info& info);
};

} // namespace tilvane
