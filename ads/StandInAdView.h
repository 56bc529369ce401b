#pragma once
#include "ads/AdPresenter.h"
#include "platform/runtime/SceneObject.h"

#include <functional>

namespace solitaire::rt {
class Scene;
}

namespace solitaire::ads {

// Draws what the stand-in SDK shows, as a player would see it: a full-screen card that says it
// is a test advertisement, with a countdown and then a close button (for a rewarded video also
// whether the reward is earned), and a banner strip across the bottom or the top of the screen.
// Everything sits on the overlay layer in front of every screen and dialog ("Stand-in Ads").
class StandInAdView : public AdPresenter {
public:
    static constexpr float Depth = -100;  // nearer than everything else on the overlay layer
    static constexpr float BannerHeightDp = 50;
    static constexpr float BigBannerHeightDp = 90;
    static float HeightDp(BannerType type) { return type == BannerType::BigBanner ? BigBannerHeightDp : BannerHeightDp; }

    // densityScale: pixels per density-independent pixel (default: the screen's dpi / 160).
    explicit StandInAdView(rt::Scene& scene, std::function<float()> densityScale = {});
    ~StandInAdView() override;
    StandInAdView(const StandInAdView&) = delete;
    StandInAdView& operator=(const StandInAdView&) = delete;

    void SetTaps(Taps taps) override { taps_ = std::move(taps); }
    void ShowFullScreenAd(const FullScreenCard& card) override;
    void SetCountdown(int secondsLeft) override;
    void SetRewardEarned() override;
    void HideFullScreenAd() override;
    void ShowBannerStrip(BannerPosition position, BannerType type, const std::string& network) override;
    void HideBannerStrip() override;

    rt::SceneObject* Root() const { return root_.Get(); }

private:
    rt::SceneObject* Part(const char* path) const;
    void BuildFullScreen(rt::SceneObject& root);
    void BuildBanner(rt::SceneObject& root);

    rt::Scene& scene_;
    std::function<float()> densityScale_;
    rt::ObjectRef root_;
    Taps taps_;
    uint64_t backKeyToken_ = 0;
};

}  // namespace solitaire::ads
