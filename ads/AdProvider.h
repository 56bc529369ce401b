#pragma once
#include "ads/AdTypes.h"
#include "platform/Event.h"

#include <functional>
#include <string>

namespace solitaire::ads {

class AdManager;

// The ad manager's adapter to one ad service: loads and shows by format, reports what happened
// through its events and keeps the loading state the manager's rules look at.
class AdProvider {
public:
    virtual ~AdProvider() = default;

    Event<> InterstitialAdClicked, InterstitialAdShown, InterstitialAdHidden, InterstitialAdLoaded;
    Event<const std::string&> InterstitialAdFailedToLoad, InterstitialAdFailedToDisplay;
    Event<> RewardedAdClicked, RewardedAdShown, RewardedAdHidden, RewardedAdLoaded;
    Event<const std::string&> RewardedAdFailedToLoad, RewardedAdFailedToDisplay;
    Event<> BannerAdClicked, BannerAdLoaded;

    bool InterstitialAdIsLoading = false;
    bool InterstitialAdIsLoaded = false;
    bool RewardedVideoIsLoading = false;
    bool RewardedVideoIsLoaded = false;
    bool AppliesForGDPRConsent = false;

    virtual bool Initialized() const = 0;
    virtual std::string Name() const = 0;
    virtual void Initialize(const AdUnitsConfig& adUnitsConfig) = 0;
    virtual bool InterstitialAdsAvailable() const { return false; }
    virtual std::string InterstitialNetworkName() const = 0;
    virtual std::string InterstitialAdUnit() const = 0;
    virtual void RequestInterstitialAd() = 0;
    virtual void ShowInterstitialAd(std::function<void()> callback) = 0;
    virtual bool RewardedVideoAdsAvailable() const { return false; }
    virtual std::string RewardedVideoNetworkName() const = 0;
    virtual std::string RewardedVideoAdUnit() const = 0;
    virtual void RequestRewardedVideo() = 0;
    virtual void ShowRewardedVideo(std::function<void(bool rewarded)> callback) = 0;
    virtual bool BannerAdsAvailable() const { return false; }
    virtual std::string BannerNetworkName() const = 0;
    virtual void ShowBanner(BannerPosition position) = 0;
    virtual void HideBanner() = 0;
    virtual BannerType GetBannerType() const = 0;
    virtual void SetGDPRConsentStatus(bool consent) = 0;

    // The manager that uses this adapter: after a show the adapter asks it for the next load.
    void AttachTo(AdManager* manager) { manager_ = manager; }

protected:
    AdManager* Manager() const { return manager_; }

private:
    AdManager* manager_ = nullptr;
};

}  // namespace solitaire::ads
