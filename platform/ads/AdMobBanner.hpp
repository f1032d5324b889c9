// The AdMob banner adapter: the second ad SDK's banner views, with the header bids as network
// extras and keywords of each request, impressions as the SDK records them, and banners paused
// while the full-screen content opened from a banner is on show.
#pragma once

#include "platform/ads/MediatorBanner.hpp"

namespace tilvane {

class AdMobBanner final : public MediatorBanner {
public:
    // Builds the records of `format` at once.
    static std::shared_ptr<AdMobBanner> make(AdsManager& manager, BannerFormat format);

private:
    struct Info;
    AdMobBanner(AdsManager& manager, BannerFormat format)
        : MediatorBanner(manager, Mediator::admob, format) {}

    std::vector<std::string> unitsFor(BannerFormat format) const override;
    std::shared_ptr<Record> makeRecord(const std::string& unit) override;
    bool firstLoadAllowed() const override { return true; }
    bool recordLoadAllowed() const override;
    void prepareLoad(Record& record) override;
    void startLoad(Record& record) override;
    void setAutoReload(Record& record, bool on) override;
    const char* logName() const override { return "AdMob"; }
    std::optional<AdsManagerConfig::HeaderBidding> headerBidding() const override;
};

} // namespace tilvane
