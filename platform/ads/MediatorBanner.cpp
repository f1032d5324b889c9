/*
 * Drives banner views through load, show and reload. A load, whether it comes from
 * loadAdWithForce, a timer or an ended full-screen episode, goes through loadRecord, which sets
 * the record's flags and calls the subclass hooks. The subclass answers through recordLoaded or
 * recordFailed, and attachTo picks a record by its flags. setupBanners has to run first, since
 * without groups neither loads nor attachTo find anything to work on.
 */
#include "platform/ads/MediatorBanner.hpp"

#include "platform/ads/AdsManager.hpp"
#include "platform/ads/BidAttachment.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/LayoutConstraint.hpp"

#include <algorithm>
#include <chrono>

namespace tilvane {
namespace {

sys::MainLoop::Duration seconds(double value) {
    return std::chrono::duration_cast<sys::MainLoop::Duration>(
        std::chrono::duration<double>(std::max(0.0, value)));
}

// When the sibling of an attached banner starts loading: P seconds before the refresh.
double precacheDelay(double refresh, const std::optional<double>& precache) {
    // With refresh 30 and precache 10 the sibling starts after 20 seconds; with precache 40 the
    // result is 0, so it starts without waiting. With no precache value the full 30 seconds pass.
    if (precache) {
        return refresh > *precache ? refresh - *precache : 0;
    }
    return refresh > 0 ? refresh : 0;
}

} // namespace

std::optional<BannerFormat> bannerFormatFromRawValue(std::int64_t value) {
    // The check comes before the cast because static_cast accepts numbers that match no
    // enumerator: 2 passes, 3 and -1 give nullopt.
    if (value < 0 || value > 2) {
        return std::nullopt;
    }
    return static_cast<BannerFormat>(value);
}

void MediatorBanner::Record::load(bool force) {
    // Records hold their adapter weakly, so a load that comes after the adapter is gone does
    // nothing; the lock keeps it alive during the call.
    if (const auto adapter = delegate.lock()) {
        adapter->loadRecord(*this, force);
    }
}

std::vector<std::string>
MediatorBanner::configuredUnits(const AdsManagerConfig::AdUnitsConfig& units, BannerFormat format) {
    if (format == BannerFormat::mediumRectangle) {
        return units.mrec ? std::vector<std::string>{*units.mrec} : std::vector<std::string>{};
    }
    return units.banners.value_or(std::vector<std::string>{});
}

// The precache switch is taken from the refresh interval once, here, while the timers read the
// interval afresh. A later change of the interval alone does not alter how many views setupBanners
// makes per unit.
MediatorBanner::MediatorBanner(AdsManager& manager, Mediator mediator, BannerFormat format)
    : manager_(manager)
    , mediator_(mediator)
    , format_(format)
    , isBannerPrecacheEnabled_(manager.config().settings.bannerRefreshInterval().has_value()) {}

bool MediatorBanner::isHasUnshownBanner() const {
    return std::ranges::any_of(banners_, [](const Group& group) {
        return std::ranges::any_of(group, [](const auto& record) { return record->isUnshown(); });
    });
}

bool MediatorBanner::isHasLoadedBanner() const {
    return std::ranges::any_of(banners_, [](const Group& group) {
        return std::ranges::any_of(group, [](const auto& record) { return record->isLoaded; });
    });
}

void MediatorBanner::setupBanners(BannerFormat format) {
    for (const Group& group : banners_) {
        for (const auto& record : group) {
            record->banner->removeFromSuperview();
        }
    }
    banners_.clear();
    const auto units = unitsFor(format);
    for (std::size_t position = 0; position < units.size(); ++position) {
        Group group;
        const int buffers = isBannerPrecacheEnabled_ ? 2 : 1;
        for (int buffer = 0; buffer < buffers; ++buffer) {
            auto record = makeRecord(units[position]);
            // weak_from_this gives an empty pointer unless a shared_ptr already owns the adapter,
            // so this cannot run from a constructor. A strong pointer would form a cycle through
            // banners_.
            record->delegate = weak_from_this();
            record->priority = static_cast<std::int64_t>(position);
            record->bufferIndex = buffer;
            const auto& banner = record->banner;
            banner->setTranslatesAutoresizingMaskIntoConstraints(false);
            sys::ui::LayoutConstraint::activate({
                banner->widthAnchor().constraint(banner->adSize().width),
                banner->heightAnchor().constraint(banner->adSize().height),
            });
            group.push_back(std::move(record));
        }
        banners_.push_back(std::move(group));
    }
}

void MediatorBanner::loadAdWithForce(bool force) {
    if (!force) {
        // The flag is set only once the load is allowed, so a call refused by firstLoadAllowed can
        // be repeated later.
        if (isLoadStarted_ || !firstLoadAllowed()) {
            return;
        }
        isLoadStarted_ = true;
        // A copy: a load may rebuild nothing, but observers may act on the records.
        const auto groups = banners_;
        for (const Group& group : groups) {
            if (!group.empty()) {
                group.front()->load(false);
            }
        }
        return;
    }
    const auto groups = banners_;
    for (const Group& group : groups) {
        const bool busy = std::ranges::any_of(group, [](const auto& r) { return r->isLoading; });
        const bool unshown =
            std::ranges::any_of(group, [](const auto& r) { return r->isUnshown(); });
        if (busy || unshown || group.empty()) {
            continue;
        }
        const auto shown = std::ranges::find_if(group, [](const auto& r) { return r->isShown; });
        (shown != group.end() ? *shown : group.front())->load(false);
    }
}

void MediatorBanner::loadRecord(Record& record, bool force) {
    if (!recordLoadAllowed()) {
        return;
    }
    // Force passes this guard but not recordLoadAllowed. A retry needs it, because recordFailed
    // leaves isLoading set.
    if (!force && (record.isLoading || record.isUnshown())) {
        return;
    }
    // The flags change before startLoad, so a result reported from inside that call is not
    // overwritten. Clearing isShown lets the record count as unshown once the new ad arrives, even
    // if its view never left the slot.
    record.isLoading = true;
    record.isShown = false;
    record.isLoaded = false;
    prepareLoad(record);
    adsLog(prefix(record, record.bufferIndex) + "] Start Loading");
    startLoad(record);
}

std::string MediatorBanner::prefix(const Record& record, std::int64_t index) const {
    return std::string("[Banner][") + logName() + "][" + std::to_string(record.priority) + "][" +
           std::to_string(index);
}

void MediatorBanner::recordLoaded(Record& record) {
    adsLog(prefix(record, record.bufferIndex) + "] Did Load");
    didLoad(record);
    renewBids(headerBidding(), &AdsManagerConfig::HeaderBiddingConfig::bannerSlot, BidType::banner);
    // The flags are set before the observers are told, so one that calls attachTo in response
    // finds this record unshown. The superview test below comes later and so sees a view attached
    // that way.
    record.isLoaded = true;
    record.isLoading = false;
    const Mediator mediator = mediator_;
    outputs_.tell([mediator](BannerContainer& output) { output.bannerDidLoadWith(mediator); });
    if (manager_.config().settings.bannerRefreshInterval()) {
        setAutoReload(record, false);
    } else if (record.banner->superview()) {
        setAutoReload(record, true);
    }
}

void MediatorBanner::recordFailed(Record& record, const std::string& message) {
    adsLog(std::string("[Banner][") + logName() + "] Error: " + message);
    const auto refresh = manager_.config().settings.bannerRefreshInterval();
    if (!refresh) {
        return;
    }
    // A plain reference cannot yield a weak pointer here, so the owner is looked up by address. If
    // setupBanners has dropped the record, before or during the wait, the lock fails and the timer
    // does nothing.
    std::weak_ptr<Record> weak;
    for (const Group& group : banners_) {
        for (const auto& candidate : group) {
            if (candidate.get() == &record) {
                weak = candidate;
            }
        }
    }
    sys::mainLoop().postAfter(seconds(*refresh), [weak] {
        if (const auto retried = weak.lock()) {
            retried->load(true);
        }
    });
}

void MediatorBanner::recordFinished(Record& record) {
    const Mediator mediator = mediator_;
    outputs_.tell([mediator](BannerContainer& output) { output.bannerDidFinishWith(mediator); });
    record.load(true);
}

void MediatorBanner::attachTo(sys::ui::View& view) {
    std::shared_ptr<Record> chosen;
    std::int64_t position = 0;
    // Groups are searched in unit order, then by buffer. If group 0 holds only a shown ad and
    // group 1 an unshown one, the first pass takes group 1; the second pass, which accepts ads
    // already shown, runs only when no unshown ad exists.
    const auto pick = [&](auto&& accepts) {
        for (const Group& group : banners_) {
            for (std::size_t index = 0; index < group.size(); ++index) {
                if (accepts(*group[index])) {
                    chosen = group[index];
                    position = static_cast<std::int64_t>(index);
                    return;
                }
            }
        }
    };
    pick([](const Record& r) { return r.isUnshown(); });
    if (!chosen) {
        pick([](const Record& r) { return r.isLoaded; });
    }
    if (!chosen || chosen->banner->superview().get() == &view) {
        return;
    }
    adsLog(prefix(*chosen, position) + "] Show");
    for (const Group& group : banners_) {
        for (const auto& record : group) {
            record->banner->removeFromSuperview();
        }
    }
    chosen->isShown = true;
    const auto banner = chosen->banner;
    view.addSubview(banner);
    sys::ui::LayoutConstraint::activate({
        banner->centerXAnchor().constraint(view.centerXAnchor()),
        banner->centerYAnchor().constraint(view.centerYAnchor()),
    });
    didAttach(*chosen);

    if (const auto refresh = manager_.config().settings.bannerRefreshInterval()) {
        for (const Group& group : banners_) {
            if (std::ranges::find(group, chosen) == group.end()) {
                continue;
            }
            const auto sibling =
                std::ranges::find_if(group, [&](const auto& r) { return r != chosen; });
            if (sibling != group.end()) {
                const std::weak_ptr<Record> weak = *sibling;
                const double delay =
                    precacheDelay(*refresh, manager_.config().settings.bannerPrecacheInterval);
                // Not forced, so a timer that finds the sibling loading or unshown leaves it
                // alone; this matters when repeated attachments start several timers.
                sys::mainLoop().postAfter(seconds(delay), [weak] {
                    if (const auto record = weak.lock()) {
                        record->load(false);
                    }
                });
            }
        }
    }
    const Mediator mediator = mediator_;
    outputs_.tell(
        [mediator, &view](BannerContainer& output) { output.bannerDidMoveTo(view, mediator); });
}

// The flags stay as they were, so a loaded record taken out here is still loaded and attachTo can
// pick it again.
void MediatorBanner::untieWith(sys::ui::View& view) {
    for (const Group& group : banners_) {
        for (const auto& record : group) {
            if (record->banner->superview().get() == &view) {
                record->banner->removeFromSuperview();
            }
        }
    }
}

void MediatorBanner::pause() {
    for (const Group& group : banners_) {
        for (const auto& record : group) {
            setAutoReload(*record, false);
        }
    }
}

void MediatorBanner::resume() {
    // Under a refresh interval recordLoaded keeps the SDK's reloading off, so resume must not turn
    // it back on.
    if (manager_.config().settings.bannerRefreshInterval()) {
        return;
    }
    for (const Group& group : banners_) {
        for (const auto& record : group) {
            if (record->banner->superview()) {
                setAutoReload(*record, true);
            }
        }
    }
}

} // namespace tilvane
