// What the two mediator banner adapters share: one group of SDK banner views per configured
// banner unit (two views per unit while the refresh interval is set, so the next banner loads
// while one is on show), their loads with header bids, the move of the best loaded view into a
// slot view, the precache of its sibling, the retry of a failed load after the refresh interval,
// and the observers told of loads, moves and ended full-screen episodes. The subclasses make the
// SDK views and pass the bids their SDK's way. Main thread only.
#pragma once

#include "platform/ads/BannerContainer.hpp"
#include "platform/ads/Outputs.hpp"
#include "platform/config/AdsModule.hpp"
#include "system/sdk/ads/client/BannerAdView.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tilvane {

class AdsManager;

class MediatorBanner : public std::enable_shared_from_this<MediatorBanner> {
public:
    // One SDK banner view and where it stands.
    struct Record {
        virtual ~Record() = default;
        // Loads the record's view: see `MediatorBanner::loadRecord`.
        void load(bool force);

        std::weak_ptr<MediatorBanner> delegate;
        std::int64_t priority = 0;
        std::int64_t bufferIndex = 0;
        std::shared_ptr<sys::sdk::ads::BannerAdView> banner;
        bool isLoading = false;
        bool isLoaded = false;
        bool isShown = false;

        bool isUnshown() const { return isLoaded && !isShown; }
    };
    using Group = std::vector<std::shared_ptr<Record>>;

    virtual ~MediatorBanner() = default;

    Mediator mediator() const { return mediator_; }
    BannerFormat format() const { return format_; }
    const std::vector<Group>& banners() const { return banners_; }
    bool isLoadStarted() const { return isLoadStarted_; }
    bool isBannerPrecacheEnabled() const { return isBannerPrecacheEnabled_; }
    void setBannerPrecacheEnabled(bool enabled) { isBannerPrecacheEnabled_ = enabled; }

    bool isHasUnshownBanner() const;
    bool isHasLoadedBanner() const;

    // Drops every record and builds one group per unit of the format. The old records' views
    // leave their slot view first, so no stale ad stays in a banner.
    void setupBanners(BannerFormat format);
    // Not forced: the first call loads each group's first record, later calls do nothing.
    // Forced: each group with nothing loading and no unshown record loads its first shown
    // record, else its first one.
    void loadAdWithForce(bool force);
    // Moves the first unshown record's view (else the first loaded one's) into `view`.
    void attachTo(sys::ui::View& view);
    void attach(const std::shared_ptr<BannerContainer>& output) { outputs_.add(output); }
    // Takes the adapter's views out of `view`.
    void untieWith(sys::ui::View& view);
    // Stops the SDK's own reloading of every view; resume turns it on again for the views on
    // show, only while no refresh interval is set.
    void pause();
    void resume();

protected:
    MediatorBanner(AdsManager& manager, Mediator mediator, BannerFormat format);

    // The SDK's part.
    virtual std::vector<std::string> unitsFor(BannerFormat format) const = 0;
    // The units of an SDK's configuration for the format: its medium rectangle, or its banners.
    static std::vector<std::string> configuredUnits(const AdsManagerConfig::AdUnitsConfig& units,
                                                    BannerFormat format);
    virtual std::shared_ptr<Record> makeRecord(const std::string& unit) = 0;
    // Whether the first non-forced adapter load may go ahead, and whether a record may load.
    virtual bool firstLoadAllowed() const = 0;
    virtual bool recordLoadAllowed() const = 0;
    // Before the log line of a load: the header bids; after it: the SDK load itself.
    virtual void prepareLoad(Record& record) = 0;
    virtual void startLoad(Record& record) = 0;
    virtual void setAutoReload(Record& record, bool on) = 0;
    // The SDK reported the load of `record`, before the flags change.
    virtual void didLoad(Record&) {}
    // The record's view has just been put into a slot view.
    virtual void didAttach(Record&) {}
    virtual const char* logName() const = 0;

    // The SDK's events, common to both.
    void recordLoaded(Record& record);
    void recordFailed(Record& record, const std::string& message);
    void recordFinished(Record& record);

    // The header-bidding part of the adapter's mediator, when there is one.
    virtual std::optional<AdsManagerConfig::HeaderBidding> headerBidding() const = 0;
    AdsManager& manager_;

private:
    friend struct Record;
    void loadRecord(Record& record, bool force);
    std::string prefix(const Record& record, std::int64_t index) const;

    const Mediator mediator_;
    const BannerFormat format_;
    std::vector<Group> banners_;
    bool isLoadStarted_ = false;
    Outputs<BannerContainer> outputs_;
    bool isBannerPrecacheEnabled_ = false;
};

} // namespace tilvane
