/*
 * Runs the life of interstitial, rewarded and banner advertisements over one AdProvider, and
 * records each step as an analytics event. Start launches the StartUp task, which waits for the
 * provider, subscribes to its events, reads the saved show times and plans the first loads. From
 * then on provider events drive the code: a successful load clears the failure count, and a failed
 * one plans a single delayed retry. The show methods pass a chain of checks before they reach the
 * provider, and run the caller's callback on a refused show too. Interstitial and rewarded paths
 * mirror each other, so a change to one usually belongs in the other.
 */
#include "ads/AdManager.h"

#include "ads/AdTimings.h"

#include "analytics/Analytics.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "services/IdfaHelper.h"
#include "services/RemoteConfig.h"

#include <fmt/format.h>

#include <stdexcept>

namespace solitaire::ads {

namespace {

// Not an owner: Start sets it and the destructor clears it, so the manager's lifetime is its
// creator's business.
AdManager* instance = nullptr;

void Log(const std::string& message) { Logger::Info(LogGroups::Advertising, message); }

// The two formats differ only in these names and keys.
struct FormatNames {
    const char* suffix;           // of the event names
    const char* frequencyCapKey;
    const char* prefetchDelayKey;
    const char* retryTimeoutKey;
    // This and skipLog are passed through fmt::runtime, so their placeholders are not checked at
    // compile time. retryLog receives one argument (the delay) and skipLog three; a placeholder
    // without an argument throws when the message is logged.
    const char* retryLog;
    const char* skipLog;
};
constexpr FormatNames Interstitial{"Interstitial", "ads_interstitial_frequency_cap", "ads_interstitial_prefetch_delay",
                                   "ads_interstitial_retry_timeout", "Retry interstitial request in {} seconds",
                                   "RequestInterstitial skipped: available={} loading={} loaded={}"};
constexpr FormatNames Rewarded{"Rewarded", "ads_rewarded_video_frequency_cap", "ads_rewarded_video_prefetch_delay",
                               "ads_rewarded_video_retry_timeout", "Retry rewarded video request in {} seconds",
                               "RequestRewardedVideo skipped: available={} loading={} loaded={}"};

// Joins step and format: "Ad_Call_Fail_FrequencyCap" with Interstitial gives
// "Ad_Call_Fail_FrequencyCap_Interstitial".
std::string EventName(const char* step, const FormatNames& format) { return std::string(step) + "_" + format.suffix; }

}  // namespace

AdManager* AdManager::Instance() { return instance; }

// A function-local static is built on first use, so listeners can subscribe before a manager
// exists. The event belongs to the process and not to one manager.
Event<>& AdManager::InitializeCompleted() {
    static Event<> completed;
    return completed;
}

// Members are initialised in the order the header declares them, whatever the order here. The
// build settings come before options_ there, so they are read before `options` is moved from.
// adProvider_ and scheduler_ come after options_ and take their values from it, which leaves
// options_.adProvider null. Reordering the declarations would break this.
AdManager::AdManager(Options options)
    : bannerPosition(options.build.bannerPosition),
      adUnitsConfig(options.adUnitsConfig),
      interstitialAutoRequestInSeconds(options.build.interstitialAutoRequestInSeconds),
      rewardedVideoAutoRequestInSeconds(options.build.rewardedVideoAutoRequestInSeconds),
      interstitialPrefetchDelay(options.build.interstitialPrefetchDelay),
      rewardedVideoPrefetchDelay(options.build.rewardedVideoPrefetchDelay),
      options_(std::move(options)),
      adProvider_(std::move(options_.adProvider)),
      scheduler_(options_.scheduler ? *options_.scheduler : rt::Scheduler::Instance()) {
    if (!adProvider_) throw std::invalid_argument("AdManager needs its ad provider");
    // The adapter keeps this raw pointer, so the manager has to stay attached until the destructor
    // sets it back to null.
    adProvider_->AttachTo(this);
    // The default looks the front end up at each call, so one that appears after this manager was
    // built is still found.
    if (!options_.analytics) options_.analytics = [] { return analytics::Analytics::Instance(); };
    if (!options_.advertisingIdentifier) options_.advertisingIdentifier = [] { return services::IDFAHelper::Get(); };
}

AdManager::~AdManager() {
    // Tasks and event handlers capture `this`, and some handlers also hold a reference to the
    // provider. They are dropped first, while both are still whole.
    tasks_.Clear();
    subscriptions_.clear();
    errorSubscriptions_.clear();
    if (adProvider_) adProvider_->AttachTo(nullptr);
    // A manager that was refused by Start must not clear the pointer of the one that is running.
    if (instance == this) instance = nullptr;
}

// Resolved at each call, as in Remote(): an injected store wins, otherwise the process-wide one is
// used. The scheduler, in contrast, is fixed in the constructor.
ISettingsStore& AdManager::Store() const { return options_.settings ? *options_.settings : Settings::Instance(); }

services::RemoteConfig& AdManager::Remote() const {
    return options_.remoteConfig ? *options_.remoteConfig : services::RemoteConfig::Instance();
}

void AdManager::Record(const std::string& eventName, std::optional<AdParams> params) {
    // A null front end drops the event silently, so callers need no check of their own.
    if (auto* analytics = options_.analytics()) analytics->LogEvent(eventName, std::move(params));
}

// Negative when `then` lies ahead of the clock, which is why the show methods correct the shown
// time before they compare it with the cap.
double AdManager::SecondsSince(TimePoint then) const {
    return std::chrono::duration<double>(DateTime::Now() - then).count();
}

double AdManager::RemoteTiming(const char* key, double fallback, const TimingRange& range) const {
    // The build's value is held to the same range (the configuration file refuses it already;
    // a manager made in code is clamped).
    const double inRange = std::clamp(fallback, range.min, range.max);
    // The range goes along with the key, so a remote value is held to the same limits as the
    // fallback.
    return Remote().GetFloatInRange(key, float(inRange), float(range.min), float(range.max), range.unit);
}

// Keeps fractions of a millisecond: 0.0125 seconds becomes "12.5".
std::string AdManager::MillisecondsSince(TimePoint then) const {
    return fmt::format("{}", std::chrono::duration<double, std::milli>(DateTime::Now() - then).count());
}

// ---------------------------------------------------------------- start-up

bool AdManager::Start() {
    // Another manager can start only after the running one is destroyed. A second call on the
    // running manager returns true and does not repeat the start-up.
    if (instance && instance != this) return false;
    if (started_) return true;
    started_ = true;
    // Set before the task starts, so code reached from StartUp already finds this manager through
    // Instance().
    instance = this;
    tasks_.Start(StartUp(), "AdManager.StartUp", scheduler_);
    return true;
}

// Runs once per manager. The order matters: the provider must be ready before consent, prefetches
// and the banner are handed to it.
rt::Task<void> AdManager::StartUp() {
    const TimePoint started = DateTime::Now();
    adProvider_->Initialize(adUnitsConfig);
    Log("Waiting for AD sdk is being initialized");
    // There is no time limit. While the provider is not ready, shows end with
    // "Ad_Call_Fail_NotInitialized" and a requested banner is only remembered.
    co_await rt::WaitUntil([this] { return adProvider_->Initialized(); });

    Record("Ad_Manager_Initialized", AdParams{{"time", MillisecondsSince(started)}, {"name", adProvider_->Name()}});
    Log("AD sdk initialized");
    // Set before the event, so that its listeners may already ask for advertisements.
    Initialized = true;
    InitializeCompleted().Raise();
    Subscribe();

    // Without a stored answer the provider is told nothing. With one, 1 means consent and any
    // other number means refusal. This comes before the prefetch tasks are started, so their loads
    // follow the stored choice.
    if (Store().HasKey(GDPRConsentStatusPrefsKey))
        adProvider_->SetGDPRConsentStatus(Store().GetInt(GDPRConsentStatusPrefsKey) == 1);

    auto readTime = [this](const char* key) {
        // Absent or unreadable: the earliest time, so no frequency cap applies.
        if (!Store().HasKey(key)) return TimePoint{};
        auto time = DateTime::FromRoundTrip(Store().GetString(key));
        if (!time) Logger::Warning(LogGroups::Advertising, std::string("Unreadable ") + key + ": taken as never");
        // Without this correction the cap would hold until the clock caught up with the stored
        // time. With a cap of 60 seconds and a time two hours ahead, the wait becomes 60 seconds
        // from now. Writing it back keeps a restart from beginning that wait again.
        if (time && *time > DateTime::Now()) {
            time = DateTime::Now();  // a show "to come": the clock was set back since
            Store().SetString(key, DateTime::ToRoundTrip(*time));
        }
        return time.value_or(TimePoint{});
    };
    InterstitialShownTime = readTime(InterstitialShownTimePrefsKey);
    RewardedShownTime = readTime(RewardedShownTimePrefsKey);

    // The two formats wait in separate tasks, so neither delay holds up the other or the rest of
    // the start-up.
    tasks_.Start(PrefetchAfter(RemoteTiming(Interstitial.prefetchDelayKey, interstitialPrefetchDelay, Timings::PrefetchDelay), true),
                 "AdManager.PrefetchInterstitial", scheduler_);
    tasks_.Start(PrefetchAfter(RemoteTiming(Rewarded.prefetchDelayKey, rewardedVideoPrefetchDelay, Timings::PrefetchDelay), false),
                 "AdManager.PrefetchRewarded", scheduler_);

    // Replays a ShowBanner call made before Initialized was set, with the position it asked for.
    if (bannerShouldBeShown_) ShowBanner(requestedBannerPosition_);
    // A task of its own, because the identifier may take a while to arrive and nothing above
    // depends on it.
    tasks_.Start(AwaitAdvertisingIdentifier(), "AdManager.AdvertisingIdentifier", scheduler_);
}

rt::Task<void> AdManager::AwaitAdvertisingIdentifier() {
    std::optional<std::string> id = co_await options_.advertisingIdentifier();
    // An absent or empty identifier leaves AdvertisingId as it was, which is empty at first.
    if (id && !id->empty()) AdvertisingId = *id;
}

// The request goes through the usual checks, so a prefetch that finds an advertisement loading or
// loaded does nothing.
rt::Task<void> AdManager::PrefetchAfter(double seconds, bool interstitial) {
    co_await rt::WaitSeconds(seconds);
    if (interstitial)
        RequestInterstitial(false);
    else
        RequestRewardedVideo(false);
}

// Connects the provider's events to analytics and to the retry logic. The subscriptions are stored
// in the manager, in two lists because events with an error text have another type.
void AdManager::Subscribe() {
    AdProvider& p = *adProvider_;
    auto on = [this](Event<>& event, std::function<void()> handler) { subscriptions_.emplace_back(event, std::move(handler)); };
    auto onError = [this](Event<const std::string&>& event, std::function<void(const std::string&)> handler) {
        errorSubscriptions_.emplace_back(event, std::move(handler));
    };
    // Returns a copy, so the "time" or "error" a handler adds stays out of the stored parameters.
    // Before the first show call it is an empty set.
    auto showParams = [](const std::optional<AdParams>& params) { return params.value_or(AdParams{}); };

    on(p.InterstitialAdLoaded, [this, &p] {
        // The next failure counts as the first in a row again and gets the delay for one failure.
        interstitialLoadFailures_ = 0;
        Record("Ad_Request_Success_Interstitial",
               AdParams{{"count", std::to_string(InterstitialRequestCount)},
                        {"adunit", p.InterstitialAdUnit()},
                        {"time", MillisecondsSince(InterstitialRequestStartedTime)},
                        {"funnel_id", std::to_string(InterstitialFunnelId)},
                        {"network", p.InterstitialNetworkName()}});
    });
    onError(p.InterstitialAdFailedToLoad, [this](const std::string& error) { OnInterstitialLoadFailed(error); });
    on(p.InterstitialAdShown, [this, showParams] { Record("Ad_Impression_Interstitial", showParams(InterstitialCustomAnalyticsParams)); });
    on(p.InterstitialAdClicked, [this, showParams] { Record("Ad_Click_Interstitial", showParams(InterstitialCustomAnalyticsParams)); });
    on(p.InterstitialAdHidden, [this, showParams] {
        AdParams params = showParams(InterstitialCustomAnalyticsParams);
        // Measured from the moment ShowInterstitial handed over to the provider, so any delay
        // before the advertisement appeared is included.
        params["time"] = MillisecondsSince(InterstitialShownTime);
        Record("Ad_Close_Interstitial", params);
    });
    // Only records. The blocker and AdShowingInProgress are ended by the callback given to
    // ShowInterstitialAd, so the adapter has to run that callback after a failed display too.
    onError(p.InterstitialAdFailedToDisplay, [this, showParams](const std::string& error) {
        AdParams params = showParams(InterstitialCustomAnalyticsParams);
        params["error"] = error;
        Record("Ad_FailedToDisplay_Interstitial", params);
    });

    on(p.RewardedAdLoaded, [this, &p] {
        rewardedLoadFailures_ = 0;
        Record("Ad_Request_Success_Rewarded", AdParams{{"count", std::to_string(RewardedRequestCount)},
                                                       {"adunit", p.RewardedVideoAdUnit()},
                                                       {"time", MillisecondsSince(RewardedRequestStartedTime)},
                                                       {"funnel_id", std::to_string(RewardedFunnelId)},
                                                       {"network", p.RewardedVideoNetworkName()}});
    });
    onError(p.RewardedAdFailedToLoad, [this](const std::string& error) { OnRewardedLoadFailed(error); });
    on(p.RewardedAdShown, [this, showParams] { Record("Ad_Impression_Rewarded", showParams(RewardedCustomAnalyticsParams)); });
    on(p.RewardedAdClicked, [this, showParams] { Record("Ad_Click_Rewarded", showParams(RewardedCustomAnalyticsParams)); });
    on(p.RewardedAdHidden, [this, showParams] {
        AdParams params = showParams(RewardedCustomAnalyticsParams);
        params["time"] = MillisecondsSince(RewardedShownTime);
        Record("Ad_Close_Rewarded", params);
    });
    onError(p.RewardedAdFailedToDisplay, [this, showParams](const std::string& error) {
        AdParams params = showParams(RewardedCustomAnalyticsParams);
        params["error"] = error;
        Record("Ad_FailedToDisplay_Rewarded", params);
    });

    on(p.BannerAdLoaded, [this, &p] {
        // Loading is what counts as an impression for banners; a load reported while banners are
        // unavailable is not recorded.
        if (p.BannerAdsAvailable()) Record("Ad_Impression_Banner", AdParams{{"network", p.BannerNetworkName()}});
    });
    on(p.BannerAdClicked, [this, &p] { Record("Ad_Click_Banner", AdParams{{"network", p.BannerNetworkName()}}); });
}

// ---------------------------------------------------------------- requesting

int AdManager::NextFunnelId() {
    // One stored counter serves both formats and continues across restarts. On a fresh store, an
    // interstitial request followed by a rewarded one get 1 and 2.
    int id = Store().GetInt(FunnelIdCounterPrefsKey, 0) + 1;
    Store().SetInt(FunnelIdCounterPrefsKey, id);
    return id;
}

// Starts a load unless the format is unavailable, loading or already loaded. `retry` changes only
// the recorded event. A skipped request leaves count, funnel id and start time alone, so they
// still describe the load in progress or the one in stock.
void AdManager::RequestInterstitial(bool retry) {
    AdProvider& p = *adProvider_;
    const bool available = p.InterstitialAdsAvailable();
    if (!available || p.InterstitialAdIsLoading || p.InterstitialAdIsLoaded) {
        Log(fmt::format(fmt::runtime(Interstitial.skipLog), BoolText(available), BoolText(p.InterstitialAdIsLoading),
                        BoolText(p.InterstitialAdIsLoaded)));
        return;
    }
    ++InterstitialRequestCount;
    InterstitialFunnelId = NextFunnelId();
    InterstitialRequestStartedTime = DateTime::Now();
    Record("Ad_Request_Interstitial", AdParams{{"count", std::to_string(InterstitialRequestCount)},
                                               {"adunit", p.InterstitialAdUnit()},
                                               {"funnel_id", std::to_string(InterstitialFunnelId)},
                                               {"retry", BoolText(retry)}});
    // Last, because the load handlers read the count, funnel id and start time set above, and an
    // adapter may report its result from inside this call.
    p.RequestInterstitialAd();
}

// The same steps as RequestInterstitial on the rewarded fields; only the funnel counter is shared.
void AdManager::RequestRewardedVideo(bool retry) {
    AdProvider& p = *adProvider_;
    const bool available = p.RewardedVideoAdsAvailable();
    if (!available || p.RewardedVideoIsLoading || p.RewardedVideoIsLoaded) {
        Log(fmt::format(fmt::runtime(Rewarded.skipLog), BoolText(available), BoolText(p.RewardedVideoIsLoading),
                        BoolText(p.RewardedVideoIsLoaded)));
        return;
    }
    ++RewardedRequestCount;
    RewardedFunnelId = NextFunnelId();
    RewardedRequestStartedTime = DateTime::Now();
    Record("Ad_Request_Rewarded", AdParams{{"count", std::to_string(RewardedRequestCount)},
                                           {"adunit", p.RewardedVideoAdUnit()},
                                           {"funnel_id", std::to_string(RewardedFunnelId)},
                                           {"retry", BoolText(retry)}});
    p.RequestRewardedVideo();
}

void AdManager::OnInterstitialLoadFailed(const std::string& error) {
    AdProvider& p = *adProvider_;
    Record("Ad_Request_FailedToLoad_Interstitial", AdParams{{"count", std::to_string(InterstitialRequestCount)},
                                                            {"adunit", p.InterstitialAdUnit()},
                                                            {"time", MillisecondsSince(InterstitialRequestStartedTime)},
                                                            {"funnel_id", std::to_string(InterstitialFunnelId)},
                                                            {"error", error}});
    // One retry at a time: failures while it waits are absorbed by it.
    if (interstitialRetryRequestPending_) return;
    interstitialRetryRequestPending_ = true;
    // The failure count rises only when a retry is planned. The first failure passes 1; if that
    // retry fails as well, the next passes 2. Failures absorbed by a waiting retry do not lengthen
    // the delay.
    const double delay = RetryDelayAfter(
        RemoteTiming(Interstitial.retryTimeoutKey, interstitialAutoRequestInSeconds, Timings::RetryDelay),
        ++interstitialLoadFailures_);
    Log(fmt::format(fmt::runtime(Interstitial.retryLog), delay));
    tasks_.Start(RetryAfter(delay, true), "AdManager.RetryInterstitial", scheduler_);
}

void AdManager::OnRewardedLoadFailed(const std::string& error) {
    AdProvider& p = *adProvider_;
    Record("Ad_Request_FailedToLoad_Rewarded", AdParams{{"count", std::to_string(RewardedRequestCount)},
                                                        {"adunit", p.RewardedVideoAdUnit()},
                                                        {"time", MillisecondsSince(RewardedRequestStartedTime)},
                                                        {"funnel_id", std::to_string(RewardedFunnelId)},
                                                        {"error", error}});
    // As for interstitials, the failure is recorded above even when a waiting retry absorbs it.
    if (rewardedVideoRetryRequestPending_) return;
    rewardedVideoRetryRequestPending_ = true;
    const double delay = RetryDelayAfter(
        RemoteTiming(Rewarded.retryTimeoutKey, rewardedVideoAutoRequestInSeconds, Timings::RetryDelay),
        ++rewardedLoadFailures_);
    Log(fmt::format(fmt::runtime(Rewarded.retryLog), delay));
    tasks_.Start(RetryAfter(delay, false), "AdManager.RetryRewarded", scheduler_);
}

rt::Task<void> AdManager::RetryAfter(double seconds, bool interstitial) {
    co_await rt::WaitSeconds(seconds);
    if (interstitial) {
        // Cleared before the request: if this load fails too, even within the call,
        // OnInterstitialLoadFailed must be free to plan the next retry.
        interstitialRetryRequestPending_ = false;
        RequestInterstitial(true);
    } else {
        rewardedVideoRetryRequestPending_ = false;
        RequestRewardedVideo(true);
    }
}

// ---------------------------------------------------------------- showing

void AdManager::SetAdShowingInProgress(bool value) {
    AdShowingInProgress = value;
    Log(std::string("adShowingInProgress set to ") + BoolText(value));
}

// Keeps AdShowingInProgress true for a while after the provider's callback. The show methods keep
// the task's handle, so that a new show can stop it.
rt::Task<void> AdManager::ResetAdShowingAfter(double seconds) {
    co_await rt::WaitRealSeconds(seconds);
    SetAdShowingInProgress(false);
}

void AdManager::SetBlocker(bool active) {
    // Without a blocker in the scene there is nothing to switch.
    try {
        // An exception from the blocker is logged and goes no further, so it can't stop a show
        // from starting or the caller's callback from running.
        if (setBlockerActive) setBlockerActive(active);
    } catch (const std::exception& e) {
        Logger::Warning(LogGroups::Advertising, std::string("Ad blocker: ") + e.what());
    }
}

void AdManager::OnBlockerClick() { Record("Ad_Blocker_Click", std::nullopt); }

// `completed` runs at once when the show is refused, otherwise from the provider's callback, so a
// caller may wait on it to continue. It may be empty.
void AdManager::ShowInterstitial(const std::string& placement, std::function<void()> completed,
                                 std::optional<AdParams> customAnalyticsParams) {
    AdProvider& p = *adProvider_;
    ++InterstitialShowCount;
    AdParams params = customAnalyticsParams.value_or(AdParams{});
    // The manager's own keys are written over the caller's: a custom "count", "placement" or
    // "funnel_id" is replaced.
    params["count"] = std::to_string(InterstitialShowCount);
    params["placement"] = placement;
    params["funnel_id"] = std::to_string(InterstitialFunnelId);
    // Kept for the provider's events, which carry no parameters: impression, click, close and
    // display failure are recorded with these.
    InterstitialCustomAnalyticsParams = params;
    // Captures the locals by reference, so it is usable only inside this call and only until
    // `completed` is moved into the provider's callback.
    auto fail = [&](const char* step) {
        Record(EventName(step, Interstitial), params);
        if (completed) completed();
    };

    Record("Ad_Call_Interstitial", params);
    if (!Initialized) return fail("Ad_Call_Fail_NotInitialized");
    if (!p.InterstitialAdsAvailable()) return fail("Ad_Call_Fail_NotEnabled");
    const double cap = RemoteTiming(Interstitial.frequencyCapKey, 0, Timings::FrequencyCap);
    // A shown time ahead of the clock would refuse the show even without a cap: 10 seconds ahead
    // gives -10, which is less than 0.
    InterstitialShownTime = DateTime::NotAfterNow(InterstitialShownTime);
    // With a cap of 30, a show 12 seconds after the last is refused and one at exactly 30 passes.
    if (SecondsSince(InterstitialShownTime) < cap) return fail("Ad_Call_Fail_FrequencyCap");
    if (!p.InterstitialAdIsLoaded) {
        Logger::Warning(LogGroups::Advertising, "Show Interstitial: Ad is not loaded.");
        Record(p.InterstitialAdIsLoading ? "Ad_Call_Fail_StillLoading_Interstitial" : "Ad_Call_Fail_NoAdToShow_Interstitial",
               params);
        // Starts a load for the next attempt. If one is already running, the request skips itself.
        RequestInterstitial(false);
        if (completed) completed();
        return;
    }

    params["network"] = p.InterstitialNetworkName();
    // Stored again so that the later events carry the network as well.
    InterstitialCustomAnalyticsParams = params;
    Record("Ad_Call_Success_Interstitial", params);
    // Taken and saved before the provider is called, so the cap runs from the start of the show,
    // also when the display fails or the application ends during it.
    InterstitialShownTime = DateTime::Now();
    Store().SetString(InterstitialShownTimePrefsKey, DateTime::ToRoundTrip(InterstitialShownTime));
    adShowingReset_.Stop();  // a reset still waiting from an earlier show must not end this one
    SetAdShowingInProgress(true);
    SetBlocker(true);
    p.ShowInterstitialAd([this, completed = std::move(completed)] {
        Log("Show Interstitial is done. Calls back.");
        adShowingReset_ = tasks_.Start(ResetAdShowingAfter(AdShowingResetSeconds), "AdManager.AdShowingReset", scheduler_);
        // The blocker goes before `completed` runs, so the caller continues with the table open to
        // touches, while AdShowingInProgress stays set for another 1.5 seconds.
        SetBlocker(false);
        if (completed) completed();
    });
}

// Follows ShowInterstitial step by step, with its own count, cap and shown time. `completed`
// receives false on each path that shows nothing.
void AdManager::ShowRewardedVideo(const std::string& placement, std::function<void(bool)> completed,
                                  std::optional<AdParams> customAnalyticsParams) {
    AdProvider& p = *adProvider_;
    ++RewardedShowCount;
    AdParams params = customAnalyticsParams.value_or(AdParams{});
    params["count"] = std::to_string(RewardedShowCount);
    params["placement"] = placement;
    params["funnel_id"] = std::to_string(RewardedFunnelId);
    RewardedCustomAnalyticsParams = params;
    auto fail = [&](const char* step) {
        Record(EventName(step, Rewarded), params);
        if (completed) completed(false);
    };

    Record("Ad_Call_Rewarded", params);
    if (!Initialized) return fail("Ad_Call_Fail_NotInitialized");
    if (!p.RewardedVideoAdsAvailable()) return fail("Ad_Call_Fail_NotEnabled");
    const double cap = RemoteTiming(Rewarded.frequencyCapKey, 0, Timings::FrequencyCap);
    RewardedShownTime = DateTime::NotAfterNow(RewardedShownTime);
    if (SecondsSince(RewardedShownTime) < cap) return fail("Ad_Call_Fail_FrequencyCap");
    if (!p.RewardedVideoIsLoaded) {
        Record(p.RewardedVideoIsLoading ? "Ad_Call_Fail_StillLoading_Rewarded" : "Ad_Call_Fail_NoAdToShow_Rewarded", params);
        RequestRewardedVideo(false);
        if (completed) completed(false);
        return;
    }

    params["network"] = p.RewardedVideoNetworkName();
    RewardedCustomAnalyticsParams = params;
    Record("Ad_Call_Success_Rewarded", params);
    RewardedShownTime = DateTime::Now();
    Store().SetString(RewardedShownTimePrefsKey, DateTime::ToRoundTrip(RewardedShownTime));
    // Both formats share this handle and the flag, so a reset left by an interstitial is stopped
    // here too.
    adShowingReset_.Stop();
    SetAdShowingInProgress(true);
    SetBlocker(true);
    p.ShowRewardedVideo([this, completed = std::move(completed)](bool rewarded) {
        adShowingReset_ = tasks_.Start(ResetAdShowingAfter(AdShowingResetSeconds), "AdManager.AdShowingReset", scheduler_);
        SetBlocker(false);
        // The provider alone decides whether the reward was earned; its answer is passed on
        // unchanged.
        if (completed) completed(rewarded);
    });
}

// ---------------------------------------------------------------- banner

void AdManager::ShowBanner(BannerPosition position) {
    // The wish and position are stored even when the banner can't be shown yet. Before start-up
    // ends the last call counts: ShowBanner followed by HideBanner leaves StartUp nothing to show.
    bannerShouldBeShown_ = true;
    requestedBannerPosition_ = position;
    if (Initialized && adProvider_->BannerAdsAvailable()) adProvider_->ShowBanner(position);
}

void AdManager::HideBanner() {
    bannerShouldBeShown_ = false;
    if (Initialized && adProvider_->BannerAdsAvailable()) adProvider_->HideBanner();
}

}  // namespace solitaire::ads
