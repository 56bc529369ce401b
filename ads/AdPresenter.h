#pragma once
#include "ads/AdTypes.h"
#include "ads/StandInAdBehaviour.h"

#include <functional>
#include <string>

namespace solitaire::ads {

// What the stand-in SDK puts on screen: one full-screen advertisement at a time and one banner
// strip. The SDK decides everything (timing, countdown, reward); the presenter only draws and
// reports the player's taps through the callbacks the SDK gives it.
class AdPresenter {
public:
    struct FullScreenCard {
        AdFormat format = AdFormat::Interstitial;
        std::string unit;
        std::string network;
        int countdownSeconds = 0;
    };
    struct Taps {
        std::function<void()> fullScreenAd;  // the advertisement itself (a click)
        std::function<void()> closeButton;
        std::function<void()> banner;
        std::function<void()> backKey;  // the device back key while a full-screen ad shows
    };

    virtual ~AdPresenter() = default;
    virtual void SetTaps(Taps taps) = 0;
    virtual void ShowFullScreenAd(const FullScreenCard& card) = 0;
    // The seconds left before the close button; 0 shows the button.
    virtual void SetCountdown(int secondsLeft) = 0;
    virtual void SetRewardEarned() = 0;
    virtual void HideFullScreenAd() = 0;
    virtual void ShowBannerStrip(BannerPosition position, BannerType type, const std::string& network) = 0;
    virtual void HideBannerStrip() = 0;
};

}  // namespace solitaire::ads
