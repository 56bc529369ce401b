#pragma once
#include "ads/AdProvider.h"
#include "ads/MediationSdk.h"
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
namespace gameserver {
class GameServerConnection;
}

}  // namespace solitaire

namespace solitaire::ads {

// The adapter over the ad-mediation SDK. Unit identifiers come from remote configuration and
// fall back to the build's configuration; the first interstitial load of a run uses the express
// unit when one is set. A show's callback runs exactly once, also when the advertisement could
// not be displayed.
class MediationAdProvider : public AdProvider {
public:
    static constexpr const char* ServiceName = "Mediation";
    static constexpr const char* EnableDebugLogsPrefsKey = "ORV_AdManager_EnableDebugLogs";
    static constexpr const char* NotReadyError = "IsInterstitialReady check failed";

    struct Options {
        std::shared_ptr<MediationSdk> sdk;                 // required
        services::RemoteConfig* remoteConfig = nullptr;      // nullptr: the process-wide one
        ISettingsStore* settings = nullptr;                // nullptr: the process-wide store
        rt::Scheduler* scheduler = nullptr;                // nullptr: the frame loop's scheduler
        bool onIos = false;                                // which of the configured identifiers apply
        std::function<gameserver::GameServerConnection*()> gameServer;  // default: the process-wide one
        // The user the analytics server names, once it has (default: the own tracker's UserId
        // after its CreateSession; none without that tracker).
        std::function<rt::Task<std::optional<std::string>>()> analyticsUserId;
    };

    explicit MediationAdProvider(Options options);
    ~MediationAdProvider() override;

    bool Initialized() const override { return initialized_; }
    std::string Name() const override { return ServiceName; }
    void Initialize(const AdUnitsConfig& adUnitsConfig) override;
    bool InterstitialAdsAvailable() const override { return !InterstitialAdUnit().empty(); }
    std::string InterstitialNetworkName() const override;
    std::string InterstitialAdUnit() const override;
    void RequestInterstitialAd() override;
    void ShowInterstitialAd(std::function<void()> callback) override;
    bool RewardedVideoAdsAvailable() const override { return !RewardedVideoAdUnit().empty(); }
    std::string RewardedVideoNetworkName() const override;
    std::string RewardedVideoAdUnit() const override;
    void RequestRewardedVideo() override;
    void ShowRewardedVideo(std::function<void(bool rewarded)> callback) override;
    bool BannerAdsAvailable() const override { return !BannerAdUnit().empty(); }
    std::string BannerNetworkName() const override;
    void ShowBanner(BannerPosition position) override;
    void HideBanner() override;
    BannerType GetBannerType() const override;
    void SetGDPRConsentStatus(bool consent) override;

    std::string BannerAdUnit() const;
    std::string RegularInterstitialAdUnit() const;
    std::string ExpressInterstitialAdUnit() const;
    int InterstitialLoadRequests() const { return interstitialLoadRequests_; }
    MediationSdk& Sdk() { return *options_.sdk; }

private:
    std::string Unit(const char* remoteKind, const std::string& ios, const std::string& android) const;
    std::string NextInterstitialUnit() const;
    services::RemoteConfig& Remote() const;
    ISettingsStore& Store() const;
    void OnSdkReady(bool appliesForConsent);
    void Subscribe();
    void CompleteInterstitialShow();
    void CompleteRewardedShow();

    Options options_;
    rt::Scheduler& scheduler_;
    AdUnitsConfig config_;
    bool initialized_ = false;
    int interstitialLoadRequests_ = 0;
    std::string interstitialUnit_, rewardedUnit_;
    std::string reportingUnit_;  // the unit of a load whose failure is being reported
    std::function<void()> interstitialDone_;
    std::function<void()> rewardedDone_;
    std::shared_ptr<bool> rewardedResult_;
    bool bannerCreated_ = false;
    std::string bannerUnit_;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<Subscription<const std::string&>> subscriptions_;
    std::vector<Subscription<const std::string&, int>> failureSubscriptions_;
    rt::TaskScope tasks_;
};

}  // namespace solitaire::ads
