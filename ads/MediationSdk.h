#pragma once
#include "ads/AdTypes.h"
#include "platform/Event.h"

#include <functional>
#include <string>

namespace solitaire::ads {

// What the mediation adapter needs of the ad-mediation SDK, a platform component. Every
// callback arrives on the main thread; ad units are named by their identifiers.
class MediationSdk {
public:
    virtual ~MediationSdk() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    // `done` runs once the SDK is ready, told whether consent rules apply to this user.
    virtual void Initialize(std::function<void(bool appliesForConsent)> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetVerboseLogging(bool verbose) = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetHasUserConsent(bool consent) = 0;

    virtual void LoadInterstitial(const std::string& unit) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) const = 0;
    virtual void ShowInterstitial(const std::string& unit) = 0;
    virtual void LoadRewardedAd(const std::string& unit) = 0;
    virtual void ShowRewardedAd(const std::string& unit) = 0;

    virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
    virtual void DestroyBanner(const std::string& unit) = 0;

    // The network that delivered the advertisement loaded for the unit ("" when none).
    virtual std::string NetworkName(const std::string& unit) const = 0;
    virtual bool IsTablet() const = 0;

    // Callbacks: the unit, and an error code where one is given.
    Event<const std::string&> OnInterstitialLoaded, OnInterstitialDisplayed, OnInterstitialClicked, OnInterstitialHidden;
    Event<const std::string&, int> OnInterstitialLoadFailed, OnInterstitialDisplayFailed;
    Event<const std::string&> OnRewardedAdLoaded, OnRewardedAdDisplayed, OnRewardedAdClicked, OnRewardedAdHidden,
        OnRewardedAdReceivedReward;
    Event<const std::string&, int> OnRewardedAdLoadFailed, OnRewardedAdDisplayFailed;
    Event<const std::string&> OnBannerLoaded, OnBannerClicked;
    Event<const std::string&, int> OnBannerLoadFailed;
};

}  // namespace solitaire::ads
