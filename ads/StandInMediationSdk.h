#pragma once
#include "ads/AdPresenter.h"
#include "ads/MediationSdk.h"
#include "ads/StandInAdBehaviour.h"
#include "analytics/StandInSdks.h"
#include "platform/runtime/Scheduler.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace solitaire::ads {

// Stand-in for the ad-mediation SDK: no network, advertisements made up on the spot. Loads
// answer after the configured time, filled or failed as the behaviour says (the fills come from
// a generator of its own, so the game's seeded deals stay as they are); shows put a full-screen
// card with a countdown and a close button on the presenter; banners are a strip that refreshes.
// Every call it receives, and every callback it raises, is one JSON line in "ad_sdk.jsonl" in
// the data folder ({"call": ...} and {"callback": ...}). Its waits run on the real time of the
// main-thread scheduler, so a controlled clock drives it.
class StandInMediationSdk : public MediationSdk {
public:
    static constexpr const char* LogFileName = "ad_sdk.jsonl";
    static constexpr int NotInitializedCode = -1;   // a load before initialisation
    static constexpr int NotReadyCode = -24;        // a show without a loaded advertisement
    static constexpr int AlreadyShowingCode = -23;  // a show while another one is on screen

    struct Options {
        std::filesystem::path dataFolder;
        StandInAdBehaviour behaviour;
        rt::Scheduler* scheduler = nullptr;  // nullptr: the frame loop's scheduler
    };

    explicit StandInMediationSdk(Options options);
    ~StandInMediationSdk() override;

    void SetSdkKey(const std::string& key) override;
    void Initialize(std::function<void(bool appliesForConsent)> done) override;
    bool IsInitialized() const override { return initialized_; }
    void SetVerboseLogging(bool verbose) override;
    void SetMuted(bool muted) override;
    void SetUserId(const std::string& userId) override;
    void SetHasUserConsent(bool consent) override;
    void LoadInterstitial(const std::string& unit) override { Load(AdFormat::Interstitial, unit); }
    bool IsInterstitialReady(const std::string& unit) const override;
    void ShowInterstitial(const std::string& unit) override { Show(AdFormat::Interstitial, unit); }
    void LoadRewardedAd(const std::string& unit) override { Load(AdFormat::Rewarded, unit); }
    void ShowRewardedAd(const std::string& unit) override { Show(AdFormat::Rewarded, unit); }
    void CreateBanner(const std::string& unit, BannerPosition position) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;
    void DestroyBanner(const std::string& unit) override;
    std::string NetworkName(const std::string& unit) const override;
    bool IsTablet() const override { return behaviour_.tablet; }

    // Changes apply from the next load or show on.
    StandInAdBehaviour& Behaviour() { return behaviour_; }
    void SetPresenter(AdPresenter* presenter);

    // What the player does with what is on screen; false when there is nothing to tap.
    bool TapFullScreenAd();
    bool TapClose();
    bool TapBanner();
    // The back key closes a full-screen ad once it may be closed, and is swallowed before.
    bool PressBack();

    bool FullScreenAdOnScreen() const { return showing_ && showing_->onScreen; }
    bool CloseButtonShown() const { return showing_ && showing_->closable; }
    bool BannerOnScreen() const;
    const std::string& UserId() const { return userId_; }
    bool Muted() const { return muted_; }
    std::optional<bool> UserConsent() const { return consent_; }
    const analytics::JsonLinesFile& Log() const { return log_; }

private:
    enum class SlotState { Idle, Loading, Loaded };
    struct Slot {
        SlotState state = SlotState::Idle;
        std::string network;  // of the last advertisement loaded
    };
    struct Showing {
        AdFormat format;
        std::string unit;
        bool onScreen = false;
        bool closable = false;
    };
    struct Banner {
        BannerPosition position = BannerPosition::Bottom;
        bool visible = false;
        bool loaded = false;
        std::string network;
        rt::TaskHandle loop;
    };

    void Load(AdFormat format, const std::string& unit);
    void Show(AdFormat format, const std::string& unit);
    rt::Task<void> Answer(AdFormat format, std::string unit);
    rt::Task<void> Present(AdFormat format, std::string unit);
    rt::Task<void> FailDisplay(AdFormat format, std::string unit, int code, double after);
    rt::Task<void> BannerLoop(std::string unit);
    rt::Task<void> InitializeAfterDelay();
    bool Fills(AdFormat format);
    int NextFailureCode(AdFormat format);
    std::map<std::string, Slot>& Slots(AdFormat format);
    const std::map<std::string, Slot>& Slots(AdFormat format) const;
    void ShowStripOf(const std::string& unit);

    void Write(nlohmann::ordered_json line) const;
    void Call(const char* name, nlohmann::ordered_json details = nlohmann::ordered_json::object()) const;
    void Callback(const char* name, const std::string& unit, std::optional<int> code = std::nullopt) const;

    rt::Scheduler& scheduler_;
    StandInAdBehaviour behaviour_;
    analytics::JsonLinesFile log_;
    AdPresenter* presenter_ = nullptr;
    bool initializing_ = false, initialized_ = false, muted_ = false;
    std::string userId_;
    std::vector<std::function<void(bool)>> initializedCallbacks_;
    std::optional<bool> consent_;
    uint64_t random_;
    std::map<AdFormat, size_t> nextFailure_;
    std::map<std::string, Slot> interstitials_, rewarded_;
    std::optional<Showing> showing_;
    std::map<std::string, Banner> banners_;
    mutable bool logFailed_ = false;
    rt::TaskScope tasks_;
};

}  // namespace solitaire::ads
