#pragma once
#include "ads/AdProvider.h"
#include "ads/AdTimings.h"
#include "ads/AdTypes.h"
#include "ads/AdsConfig.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/runtime/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace solitaire {

class ISettingsStore;
namespace services {
class RemoteConfig;
}
namespace analytics {
class Analytics;
}

}  // namespace solitaire

namespace solitaire::ads {

// Decides when advertisements are requested and shown, and reports every step to analytics:
// one interstitial and one rewarded video kept loaded in advance, failed loads retried after a
// delay, minimum intervals between shows, the banner shown and hidden on request, and touches
// on the game blocked while a full-screen advertisement is on screen. One per process
// (Instance, set by Start); the ad service is reached through the adapter it is given.
class AdManager {
public:
    static constexpr const char* InterstitialShownTimePrefsKey = "ORV_AdManager_InterstitialShownTime";
    static constexpr const char* RewardedShownTimePrefsKey = "ORV_AdManager_RewardedShownTime";
    static constexpr const char* FunnelIdCounterPrefsKey = "ORV_AdManager_FunnelIdCounter";
    static constexpr const char* GDPRConsentStatusPrefsKey = "ORV_AdManager_GDPRConsentStatus";
    static constexpr double AdShowingResetSeconds = 1.5;

    struct Options {
        AdManagerSettings build;                 // the build settings
        AdUnitsConfig adUnitsConfig;
        std::unique_ptr<AdProvider> adProvider;  // required
        ISettingsStore* settings = nullptr;      // nullptr: the process-wide store
        services::RemoteConfig* remoteConfig = nullptr;  // nullptr: the process-wide one
        rt::Scheduler* scheduler = nullptr;      // nullptr: the frame loop's scheduler
        std::function<analytics::Analytics*()> analytics;  // default: the process-wide front end
        // The platform's advertising identifier (default: the services' IDFA helper).
        std::function<rt::Task<std::optional<std::string>>()> advertisingIdentifier;
    };

    explicit AdManager(Options options);
    virtual ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    static AdManager* Instance();
    // Raised once, when the SDK has finished initialising.
    static Event<>& InitializeCompleted();

    // Becomes Instance and runs the start-up: initialise the adapter, wait for it, then the
    // prefetches and a banner asked for meanwhile. False (nothing done) when another manager is
    // already the instance.
    bool Start();

    void RequestInterstitial(bool retry);
    void RequestRewardedVideo(bool retry);
    void ShowInterstitial(const std::string& placement, std::function<void()> completed,
                          std::optional<AdParams> customAnalyticsParams = std::nullopt);
    void ShowRewardedVideo(const std::string& placement, std::function<void(bool rewarded)> completed,
                           std::optional<AdParams> customAnalyticsParams = std::nullopt);
    void ShowBanner() { ShowBanner(bannerPosition); }
    void ShowBanner(BannerPosition position);
    void HideBanner();
    BannerType GetBannerType() const { return adProvider_->GetBannerType(); }
    bool BannerAdsAvailable() const { return adProvider_->BannerAdsAvailable(); }

    bool HasCachedInterstitial() const { return adProvider_->InterstitialAdIsLoaded; }
    bool HasCachedRewardedVideo() const { return adProvider_->RewardedVideoIsLoaded; }
    AdProvider& Provider() const { return *adProvider_; }

    // A press on the touch blocker.
    void OnBlockerClick();
    // Shows or hides the touch blocker; without one nothing happens.
    std::function<void(bool active)> setBlockerActive;

    // Build settings.
    BannerPosition bannerPosition;
    AdUnitsConfig adUnitsConfig;
    float interstitialAutoRequestInSeconds;
    float rewardedVideoAutoRequestInSeconds;
    float interstitialPrefetchDelay;
    float rewardedVideoPrefetchDelay;

    bool Initialized = false;
    int InterstitialRequestCount = 0, InterstitialShowCount = 0, InterstitialFunnelId = 0;
    TimePoint InterstitialRequestStartedTime{}, InterstitialShownTime{};
    std::optional<AdParams> InterstitialCustomAnalyticsParams;
    int RewardedRequestCount = 0, RewardedShowCount = 0, RewardedFunnelId = 0;
    TimePoint RewardedRequestStartedTime{}, RewardedShownTime{};
    std::optional<AdParams> RewardedCustomAnalyticsParams;
    bool AdShowingInProgress = false;
    std::string AdvertisingId;

    bool InterstitialRetryRequestPending() const { return interstitialRetryRequestPending_; }
    bool RewardedVideoRetryRequestPending() const { return rewardedVideoRetryRequestPending_; }
    bool BannerShouldBeShown() const { return bannerShouldBeShown_; }

protected:
    void Record(const std::string& eventName, std::optional<AdParams> params);
    rt::Scheduler& Scheduler() const { return scheduler_; }

private:
    rt::Task<void> StartUp();
    rt::Task<void> PrefetchAfter(double seconds, bool interstitial);
    rt::Task<void> RetryAfter(double seconds, bool interstitial);
    rt::Task<void> ResetAdShowingAfter(double seconds);
    rt::Task<void> AwaitAdvertisingIdentifier();
    void Subscribe();
    void SetAdShowingInProgress(bool value);
    void SetBlocker(bool active);
    int NextFunnelId();
    void OnInterstitialLoadFailed(const std::string& error);
    void OnRewardedLoadFailed(const std::string& error);
    double SecondsSince(TimePoint then) const;
    // A timing of remote configuration held to `range`, `fallback` when absent or refused.
    double RemoteTiming(const char* key, double fallback, const TimingRange& range) const;
    std::string MillisecondsSince(TimePoint then) const;
    ISettingsStore& Store() const;
    services::RemoteConfig& Remote() const;

    Options options_;
    std::unique_ptr<AdProvider> adProvider_;
    rt::Scheduler& scheduler_;
    bool started_ = false;
    bool bannerShouldBeShown_ = false;
    bool interstitialRetryRequestPending_ = false;
    bool rewardedVideoRetryRequestPending_ = false;
    int interstitialLoadFailures_ = 0;  // in a row, since the last load that succeeded
    int rewardedLoadFailures_ = 0;
    rt::TaskHandle adShowingReset_;
    BannerPosition requestedBannerPosition_ = BannerPosition::Bottom;
    std::vector<Subscription<>> subscriptions_;
    std::vector<Subscription<const std::string&>> errorSubscriptions_;
    rt::TaskScope tasks_;
};

}  // namespace solitaire::ads
