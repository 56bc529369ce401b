/*
 * Connects the game's ad interface to the mediation SDK. Initialize subscribes to the SDK's events
 * and starts it; OnSdkReady then opens the way for loads, which are ignored until that point. SDK
 * events update the loading and loaded flags and are passed on as the provider's own events. A
 * full-screen show stores a completion closure that the close or display-failure event runs, and
 * that closure asks the AdManager for the next advertisement and calls the caller back. The unit
 * of each load is remembered, because remote configuration may name another one before the
 * advertisement is shown.
 */
#include "ads/MediationAdProvider.h"

#include "ads/AdManager.h"
#include "analytics/ZendroAnalyticsTracker.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "services/GameServerConnection.h"
#include "services/RemoteConfig.h"

#include <stdexcept>

namespace solitaire::ads {

namespace {
std::string ErrorText(int code) { return "code: " + std::to_string(code); }
}  // namespace

// options_ is declared before scheduler_ and so is initialised first; the scheduler must be read
// from options_, since the parameter has already been moved from. The SDK is mandatory, while the
// two functions get defaults here so that later code can call them without testing for empty.
MediationAdProvider::MediationAdProvider(Options options)
    : options_(std::move(options)), scheduler_(options_.scheduler ? *options_.scheduler : rt::Scheduler::Instance()) {
    if (!options_.sdk) throw std::invalid_argument("MediationAdProvider needs its SDK");
    if (!options_.gameServer) options_.gameServer = [] { return gameserver::GameServerConnection::Instance(); };
    if (!options_.analyticsUserId)
        options_.analyticsUserId = []() -> rt::Task<std::optional<std::string>> {
            auto* own = analytics::ZendroAnalyticsTracker::Instance();
            // UserId is read only after the session was created; without a tracker or a session
            // there is no user to name.
            if (!own || !co_await own->CreateSession()) co_return std::nullopt;
            co_return own->UserId();
        };
}

// The user id task and the event handlers all refer to this object, so they are dropped first,
// while the members they use still exist.
MediationAdProvider::~MediationAdProvider() {
    tasks_.Clear();
    subscriptions_.clear();
    failureSubscriptions_.clear();
}

services::RemoteConfig& MediationAdProvider::Remote() const {
    return options_.remoteConfig ? *options_.remoteConfig : services::RemoteConfig::Instance();
}

ISettingsStore& MediationAdProvider::Store() const { return options_.settings ? *options_.settings : Settings::Instance(); }

// ---------------------------------------------------------------- units

std::string MediationAdProvider::Unit(const char* kind, const std::string& ios, const std::string& android) const {
    // For the banner on iOS the key is "ads_mediation_ios_banner_id". The build's identifier is
    // passed as the default for that key, so the result may be empty when neither source names a
    // unit.
    const bool onIos = options_.onIos;
    std::string key = std::string("ads_mediation_") + (onIos ? "ios_" : "android_") + kind + "_id";
    return Remote().GetStringWithExplicitDefaultValue(key, AdUnitsConfig::GetPlatformId(ios, android, onIos));
}

std::string MediationAdProvider::BannerAdUnit() const {
    return Unit("banner", config_.iosBannerId, config_.androidBannerId);
}

std::string MediationAdProvider::RegularInterstitialAdUnit() const {
    return Unit("interstitial", config_.iosInterstitialId, config_.androidInterstitialId);
}

std::string MediationAdProvider::ExpressInterstitialAdUnit() const {
    return Unit("express_interstitial", config_.iosExpressInterstitialId, config_.androidExpressInterstitialId);
}

std::string MediationAdProvider::RewardedVideoAdUnit() const {
    // While a load is pending or loaded this answers with the unit it was requested for, so a
    // change in remote configuration does not relabel an advertisement already under way.
    if (RewardedVideoIsLoading || RewardedVideoIsLoaded) return rewardedUnit_;
    return Unit("rewarded_video", config_.iosRewardedVideoId, config_.androidRewardedVideoId);
}

// Only a request count of zero selects the express unit; an empty express identifier falls through
// to the regular one.
std::string MediationAdProvider::NextInterstitialUnit() const {
    if (interstitialLoadRequests_ == 0) {
        std::string express = ExpressInterstitialAdUnit();
        if (!express.empty()) return express;
    }
    return RegularInterstitialAdUnit();
}

std::string MediationAdProvider::InterstitialAdUnit() const {
    // The unit of the load in progress or loaded (or whose failure is being reported); between
    // loads, the unit the next load will use.
    if (!reportingUnit_.empty()) return reportingUnit_;
    // The failure handler has already cleared both flags when it reports, hence the check above.
    // Without it, a failed first load of the express unit would be reported under the regular
    // unit, because the count is by then 1.
    if (InterstitialAdIsLoading || InterstitialAdIsLoaded) return interstitialUnit_;
    return NextInterstitialUnit();
}

// Asks about the unit last requested, not the one the next load would choose.
std::string MediationAdProvider::InterstitialNetworkName() const { return options_.sdk->NetworkName(interstitialUnit_); }
std::string MediationAdProvider::RewardedVideoNetworkName() const { return options_.sdk->NetworkName(rewardedUnit_); }
std::string MediationAdProvider::BannerNetworkName() const { return options_.sdk->NetworkName(bannerUnit_); }

// ---------------------------------------------------------------- initialisation

void MediationAdProvider::Initialize(const AdUnitsConfig& adUnitsConfig) {
    config_ = adUnitsConfig;
    // Handlers are attached before the SDK starts, so no event raised during its start is missed.
    // The configuration is stored first because every unit lookup reads it.
    Subscribe();
    MediationSdk& sdk = *options_.sdk;
    sdk.SetSdkKey(config_.sdkKey);
    // The SDK may outlive this adapter (it is shared): its answer must then reach no one.
    sdk.Initialize([this, alive = std::weak_ptr<bool>(alive_)](bool appliesForConsent) {
        if (alive.lock()) OnSdkReady(appliesForConsent);
    });
}

// From here on requests and banner calls reach the SDK. Debug logging is off unless the stored
// preference is 1, and sound is muted unless remote configuration says otherwise.
void MediationAdProvider::OnSdkReady(bool appliesForConsent) {
    MediationSdk& sdk = *options_.sdk;
    initialized_ = true;
    if (Store().GetInt(EnableDebugLogsPrefsKey, 0) == 1) sdk.SetVerboseLogging(true);
    AppliesForGDPRConsent = appliesForConsent;
    if (Remote().GetBoolWithExplicitDefaultValue("ads_mediation_mute", true)) sdk.SetMuted(true);

    auto* connection = options_.gameServer();
    if (connection && connection->UseGameServer()) {
        sdk.SetUserId(connection->ExternalId());
        return;
    }
    // Without the game server the user is the one the analytics server names, once it has.
    auto identify = [](MediationAdProvider& self) -> rt::Task<void> {
        std::optional<std::string> id = co_await self.options_.analyticsUserId();
        if (id && !id->empty()) self.options_.sdk->SetUserId(*id);
    };
    tasks_.Start(identify(*this), "MediationAdProvider.UserId", scheduler_);
}

void MediationAdProvider::Subscribe() {
    // A second Initialize must not attach the handlers again, or each SDK event would be raised
    // twice to the listeners.
    if (!subscriptions_.empty()) return;
    MediationSdk& sdk = *options_.sdk;
    auto on = [this](Event<const std::string&>& event, std::function<void(const std::string&)> handler) {
        subscriptions_.emplace_back(event, std::move(handler));
    };
    auto onFailure = [this](Event<const std::string&, int>& event, std::function<void(const std::string&, int)> handler) {
        failureSubscriptions_.emplace_back(event, std::move(handler));
    };

    // Here and in the other load handlers the flags change before the event is raised, so a
    // listener that queries the provider sees the new state.
    on(sdk.OnInterstitialLoaded, [this](const std::string&) {
        InterstitialAdIsLoading = false;
        InterstitialAdIsLoaded = true;
        InterstitialAdLoaded.Raise();
    });
    onFailure(sdk.OnInterstitialLoadFailed, [this](const std::string& unit, int code) {
        InterstitialAdIsLoading = false;
        InterstitialAdIsLoaded = false;
        // Set only for the duration of the event, so that InterstitialAdUnit names the unit that
        // failed while listeners run.
        reportingUnit_ = unit;
        InterstitialAdFailedToLoad.Raise(ErrorText(code));
        reportingUnit_.clear();
    });
    // The failure is announced before the show is completed, because completion requests the next
    // advertisement and runs the caller's callback.
    onFailure(sdk.OnInterstitialDisplayFailed, [this](const std::string&, int code) {
        InterstitialAdFailedToDisplay.Raise(ErrorText(code));
        CompleteInterstitialShow();
    });
    on(sdk.OnInterstitialDisplayed, [this](const std::string&) { InterstitialAdShown.Raise(); });
    on(sdk.OnInterstitialClicked, [this](const std::string&) { InterstitialAdClicked.Raise(); });
    on(sdk.OnInterstitialHidden, [this](const std::string&) {
        InterstitialAdHidden.Raise();
        CompleteInterstitialShow();
    });

    on(sdk.OnRewardedAdLoaded, [this](const std::string&) {
        RewardedVideoIsLoading = false;
        RewardedVideoIsLoaded = true;
        RewardedAdLoaded.Raise();
    });
    onFailure(sdk.OnRewardedAdLoadFailed, [this](const std::string&, int code) {
        RewardedVideoIsLoading = false;
        RewardedVideoIsLoaded = false;
        RewardedAdFailedToLoad.Raise(ErrorText(code));
    });
    onFailure(sdk.OnRewardedAdDisplayFailed, [this](const std::string&, int code) {
        RewardedAdFailedToDisplay.Raise(ErrorText(code));
        CompleteRewardedShow();
    });
    on(sdk.OnRewardedAdDisplayed, [this](const std::string&) { RewardedAdShown.Raise(); });
    on(sdk.OnRewardedAdClicked, [this](const std::string&) { RewardedAdClicked.Raise(); });
    on(sdk.OnRewardedAdReceivedReward, [this](const std::string&) {
        // The flag is shared with the closure made in ShowRewardedVideo, which reads it when the
        // show completes. A reward therefore counts for the callback only if it arrives before
        // that; the pointer is null until the first show.
        if (rewardedResult_) *rewardedResult_ = true;
    });
    on(sdk.OnRewardedAdHidden, [this](const std::string&) {
        RewardedAdHidden.Raise();
        CompleteRewardedShow();
    });

    on(sdk.OnBannerLoaded, [this](const std::string&) { BannerAdLoaded.Raise(); });
    on(sdk.OnBannerClicked, [this](const std::string&) { BannerAdClicked.Raise(); });
    onFailure(sdk.OnBannerLoadFailed, [](const std::string& unit, int code) {
        // The banner retries on its own; nothing is reported.
        Logger::Info(LogGroups::Advertising, "Banner " + unit + " failed to load, " + ErrorText(code));
    });
}

// ---------------------------------------------------------------- interstitials

void MediationAdProvider::RequestInterstitialAd() {
    // The unit is chosen before the count goes up; the other way round the express unit would
    // never be picked.
    std::string unit = NextInterstitialUnit();
    ++interstitialLoadRequests_;
    if (!initialized_ || unit.empty()) return;
    InterstitialAdIsLoading = true;
    interstitialUnit_ = unit;
    options_.sdk->LoadInterstitial(unit);
}

// The caller's callback runs either when the show completes or, if remote configuration asks for
// it, right after the SDK's show call. The shared flag ran lets whichever comes first win. The
// completion closure still runs later in the immediate case, since it also clears the loaded flag
// and requests the next interstitial.
void MediationAdProvider::ShowInterstitialAd(std::function<void()> callback) {
    const bool immediate = Remote().GetBoolWithExplicitDefaultValue("ads_interstitial_immediate_callback", false);
    auto ran = std::make_shared<bool>(false);
    interstitialDone_ = [this, callback, ran] {
        InterstitialAdIsLoaded = false;
        if (AdManager* manager = Manager()) manager->RequestInterstitial(false);  // the next one, at once
        if (!*ran) {
            *ran = true;
            if (callback) callback();
        }
    };
    // No SDK event will follow when nothing is shown, so the failure is raised and the show
    // completed by hand; otherwise the caller would wait forever.
    if (!options_.sdk->IsInterstitialReady(interstitialUnit_)) {
        InterstitialAdFailedToDisplay.Raise(NotReadyError);
        CompleteInterstitialShow();
        return;
    }
    options_.sdk->ShowInterstitial(interstitialUnit_);
    // The flag is tested again because the SDK may report a failure from inside ShowInterstitial,
    // in which case the callback has already run.
    if (immediate && !*ran) {
        *ran = true;
        if (callback) callback();
    }
}

void MediationAdProvider::CompleteInterstitialShow() {
    // One completion per show, even when the SDK reports both a display failure and a close.
    auto done = std::move(interstitialDone_);
    // Emptied before the closure runs: a moved-from function has no guaranteed state, and a
    // callback that starts another show stores a new closure here that must not be wiped
    // afterwards.
    interstitialDone_ = nullptr;
    if (done) done();
}

// ---------------------------------------------------------------- rewarded videos

void MediationAdProvider::RequestRewardedVideo() {
    // Looks the unit up afresh, whereas RewardedVideoAdUnit would return the remembered one during
    // a load or while one is loaded.
    std::string unit = Unit("rewarded_video", config_.iosRewardedVideoId, config_.androidRewardedVideoId);
    if (!initialized_ || unit.empty()) return;
    RewardedVideoIsLoading = true;
    rewardedUnit_ = unit;
    options_.sdk->LoadRewardedAd(unit);
}

void MediationAdProvider::ShowRewardedVideo(std::function<void(bool)> callback) {
    // Each show gets its own result, starting at false, so a reward from an earlier show cannot
    // carry over. Closing the video early leaves it false.
    auto result = std::make_shared<bool>(false);
    rewardedResult_ = result;
    rewardedDone_ = [this, callback, result] {
        RewardedVideoIsLoaded = false;
        if (AdManager* manager = Manager()) manager->RequestRewardedVideo(false);
        if (callback) callback(*result);
    };
    options_.sdk->ShowRewardedAd(rewardedUnit_);
}

// Works like CompleteInterstitialShow: the first report takes the closure, and a later one for the
// same show finds nothing to run.
void MediationAdProvider::CompleteRewardedShow() {
    auto done = std::move(rewardedDone_);
    rewardedDone_ = nullptr;
    if (done) done();
}

// ---------------------------------------------------------------- banner and the rest

void MediationAdProvider::ShowBanner(BannerPosition position) {
    const std::string unit = BannerAdUnit();
    if (!initialized_ || unit.empty()) return;
    MediationSdk& sdk = *options_.sdk;
    // An existing banner is reused only if both its unit and its position still match. Moving from
    // Bottom to Top, or a new unit from remote configuration, destroys it and creates another.
    if (bannerCreated_ && bannerPosition_ == position && bannerUnit_ == unit) {
        sdk.ShowBanner(unit);
        return;
    }
    // Must use the old bannerUnit_, which is overwritten below.
    if (bannerCreated_) sdk.DestroyBanner(bannerUnit_);
    sdk.CreateBanner(unit, position);
    bannerCreated_ = true;
    bannerUnit_ = unit;
    bannerPosition_ = position;
    sdk.ShowBanner(unit);
}

void MediationAdProvider::HideBanner() {
    // The banner is hidden but not destroyed, so bannerCreated_ stays true and the next ShowBanner
    // can bring it back.
    if (initialized_ && bannerCreated_) options_.sdk->HideBanner(bannerUnit_);
}

BannerType MediationAdProvider::GetBannerType() const {
    return options_.sdk->IsTablet() ? BannerType::BigBanner : BannerType::Banner;
}

void MediationAdProvider::SetGDPRConsentStatus(bool consent) { options_.sdk->SetHasUserConsent(consent); }

}  // namespace solitaire::ads
