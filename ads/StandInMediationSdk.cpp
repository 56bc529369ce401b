/*
 * Imitates an ad SDK with coroutines on one scheduler: a request is logged and starts a task,
 * which waits, changes the state, logs the callback and then raises the event. Each full-screen
 * unit has a slot that goes from Idle to Loading to Loaded, and back to Idle when it is shown or
 * its load fails. showing_ holds the one full-screen advertisement from the accepted show until it
 * is closed, while each banner has an entry with its own refresh loop. The presenter only draws
 * and reports taps; without one, the same states and events still run.
 */
#include "ads/StandInMediationSdk.h"

#include "platform/Log.h"

#include <cmath>

namespace solitaire::ads {

namespace {

// Only interstitials are told apart, so banner code writes its callback names out in full. For a
// rewarded video, CallbackName with "Loaded" gives "RewardedAdLoaded".
const char* Prefix(AdFormat format) { return format == AdFormat::Interstitial ? "Interstitial" : "RewardedAd"; }

std::string CallbackName(AdFormat format, const char* what) { return std::string(Prefix(format)) + what; }

// splitmix64: small, fast and the same everywhere.
uint64_t NextRandom(uint64_t& state) {
    // The state moves on by a fixed step and wraps around at 64 bits; the lines below only mix the
    // result. The same seed therefore gives the same sequence.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// Members are initialised in the order of their declaration, so random_ must stay declared after
// behaviour_, whose seed it reads. The options' own behaviour has been moved from by then. Check
// runs last, on the stored copy.
StandInMediationSdk::StandInMediationSdk(Options options)
    : scheduler_(options.scheduler ? *options.scheduler : rt::Scheduler::Instance()),
      behaviour_(std::move(options.behaviour)),
      log_(options.dataFolder / LogFileName),
      random_(behaviour_.seed) {
    behaviour_.Check();
}

// The tasks work on the members of this object, so they are dropped before any member goes away.
StandInMediationSdk::~StandInMediationSdk() { tasks_.Clear(); }

// ---------------------------------------------------------------- the log

void StandInMediationSdk::Write(nlohmann::ordered_json line) const {
    try {
        log_.Append(line);
    } catch (const std::exception& e) {
        // The log is for looking at afterwards: losing it must not stop the advertisements.
        if (!logFailed_) Logger::Error(LogGroups::Advertising, std::string("Ad SDK stand-in: ") + e.what());
        logFailed_ = true;
    }
}

void StandInMediationSdk::Call(const char* name, nlohmann::ordered_json details) const {
    nlohmann::ordered_json line = {{"call", name}};
    // The ordered JSON keeps "call" as the first key and adds the details after it.
    line.update(details);
    Write(line);
}

void StandInMediationSdk::Callback(const char* name, const std::string& unit, std::optional<int> code) const {
    nlohmann::ordered_json line = {{"callback", name}, {"unit", unit}};
    if (code) line["code"] = *code;
    Write(line);
}

// ---------------------------------------------------------------- set-up

void StandInMediationSdk::SetSdkKey(const std::string& key) {
    // The key itself is never written out, only whether one was given.
    Call("SetSdkKey", {{"keySet", !key.empty()}});
}

void StandInMediationSdk::Initialize(std::function<void(bool)> done) {
    Call("Initialize");
    // Every caller is told, a later one as soon as the first initialisation is over.
    if (done) initializedCallbacks_.push_back(std::move(done));
    // The callback is queued before this test, so a second call during the wait is answered by the
    // task already running. A call after initialisation starts a new task, which does not wait the
    // configured time.
    if (initializing_) return;
    initializing_ = true;
    tasks_.Start(InitializeAfterDelay(), "StandInMediationSdk.Initialize", scheduler_);
}

rt::Task<void> StandInMediationSdk::InitializeAfterDelay() {
    co_await rt::WaitRealSeconds(initialized_ ? 0.0 : behaviour_.initializeSeconds);
    initialized_ = true;
    initializing_ = false;
    Write({{"callback", "Initialized"}, {"appliesForConsent", behaviour_.appliesForConsent}});
    // The list is taken over before anyone is told, so a callback may call Initialize again: it
    // adds to the emptied list, not to the one being walked, and starts a task of its own because
    // initializing_ is already false.
    auto callbacks = std::move(initializedCallbacks_);
    initializedCallbacks_.clear();
    for (auto& done : callbacks) done(behaviour_.appliesForConsent);
}

void StandInMediationSdk::SetVerboseLogging(bool verbose) { Call("SetVerboseLogging", {{"verbose", verbose}}); }

void StandInMediationSdk::SetMuted(bool muted) {
    // Kept only so that Muted() can report it.
    muted_ = muted;
    Call("SetMuted", {{"muted", muted}});
}

void StandInMediationSdk::SetUserId(const std::string& userId) {
    userId_ = userId;
    Call("SetUserId", {{"userId", userId}});
}

void StandInMediationSdk::SetHasUserConsent(bool consent) {
    consent_ = consent;
    Call("SetHasUserConsent", {{"consent", consent}});
}

void StandInMediationSdk::SetPresenter(AdPresenter* presenter) {
    presenter_ = presenter;
    // Null detaches the presenter. It is held by plain pointer and not owned, so it must outlive
    // its use here.
    if (!presenter_) return;
    // The callbacks are given by position, so their order has to match the fields of Taps.
    presenter_->SetTaps({[this] { TapFullScreenAd(); }, [this] { TapClose(); }, [this] { TapBanner(); },
                         [this] { PressBack(); }});
}

// ---------------------------------------------------------------- loading

std::map<std::string, StandInMediationSdk::Slot>& StandInMediationSdk::Slots(AdFormat format) {
    return format == AdFormat::Rewarded ? rewarded_ : interstitials_;
}

const std::map<std::string, StandInMediationSdk::Slot>& StandInMediationSdk::Slots(AdFormat format) const {
    return format == AdFormat::Rewarded ? rewarded_ : interstitials_;
}

bool StandInMediationSdk::Fills(AdFormat format) {
    // The rate becomes parts per million: 0.25 gives 250000, and a draw from 0 to 999999 fills
    // when it is below that. A rate of 0 never fills and 1 always does. All formats draw from one
    // generator, so the order of the loads decides which of them are filled.
    auto threshold = static_cast<uint64_t>(std::llround(behaviour_.For(format).fillRate * 1'000'000.0));
    return NextRandom(random_) % 1'000'000 < threshold;
}

int StandInMediationSdk::NextFailureCode(AdFormat format) {
    const auto& codes = behaviour_.For(format).failureCodes;
    size_t& next = nextFailure_[format];
    // Goes round the configured codes, with a separate position for each format: with two codes,
    // the third failure gets the first one again. The list must not be empty, since its size is
    // the divisor.
    int code = codes[next % codes.size()];
    ++next;
    return code;
}

void StandInMediationSdk::Load(AdFormat format, const std::string& unit) {
    Call(format == AdFormat::Interstitial ? "LoadInterstitial" : "LoadRewardedAd", {{"unit", unit}});
    // The first load of a unit creates its slot, which starts Idle.
    Slot& slot = Slots(format)[unit];
    if (slot.state != SlotState::Idle) return;  // a load already runs or its ad waits
    slot.state = SlotState::Loading;
    tasks_.Start(Answer(format, unit), "StandInMediationSdk.Load", scheduler_);
}

// The unit is taken by value because the caller's string may be gone when the coroutine resumes.
rt::Task<void> StandInMediationSdk::Answer(AdFormat format, std::string unit) {
    // A load before initialisation fails a frame later, without using up a random number or a
    // configured failure code.
    if (!initialized_) {
        co_await rt::NextFrame();
        Slots(format)[unit].state = SlotState::Idle;
        Callback(CallbackName(format, "LoadFailed").c_str(), unit, NotInitializedCode);
        (format == AdFormat::Interstitial ? OnInterstitialLoadFailed : OnRewardedAdLoadFailed).Raise(unit, NotInitializedCode);
        co_return;
    }
    co_await rt::WaitRealSeconds(behaviour_.For(format).loadSeconds);
    Slot& slot = Slots(format)[unit];
    if (Fills(format)) {
        slot.state = SlotState::Loaded;
        // Stored before the event, so that a listener asking NetworkName gets the network of this
        // advertisement.
        slot.network = behaviour_.For(format).network;
        Callback(CallbackName(format, "Loaded").c_str(), unit);
        (format == AdFormat::Interstitial ? OnInterstitialLoaded : OnRewardedAdLoaded).Raise(unit);
    } else {
        // Idle again before the event is raised, so a listener can start the next load from inside
        // it; while Loading, that call would be ignored.
        slot.state = SlotState::Idle;
        int code = NextFailureCode(format);
        Callback(CallbackName(format, "LoadFailed").c_str(), unit, code);
        (format == AdFormat::Interstitial ? OnInterstitialLoadFailed : OnRewardedAdLoadFailed).Raise(unit, code);
    }
}

bool StandInMediationSdk::IsInterstitialReady(const std::string& unit) const {
    // Uses find, so asking about an unknown unit answers false and creates no slot.
    auto found = interstitials_.find(unit);
    bool ready = found != interstitials_.end() && found->second.state == SlotState::Loaded;
    Call("IsInterstitialReady", {{"unit", unit}, {"ready", ready}});
    return ready;
}

std::string StandInMediationSdk::NetworkName(const std::string& unit) const {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        const auto& slots = Slots(format);
        // The first map that knows the unit decides, even when nothing has been filled yet and the
        // name is empty. The name outlasts the show, because Show resets only the state.
        if (auto found = slots.find(unit); found != slots.end()) return found->second.network;
    }
    if (auto found = banners_.find(unit); found != banners_.end()) return found->second.network;
    return "";
}

// ---------------------------------------------------------------- showing

void StandInMediationSdk::Show(AdFormat format, const std::string& unit) {
    Call(format == AdFormat::Interstitial ? "ShowInterstitial" : "ShowRewardedAd", {{"unit", unit}});
    Slot& slot = Slots(format)[unit];
    // Tested before the slot, so a refused show leaves a loaded advertisement in place for later.
    if (showing_) {
        tasks_.Start(FailDisplay(format, unit, AlreadyShowingCode, 0), "StandInMediationSdk.Show", scheduler_);
        return;
    }
    if (slot.state != SlotState::Loaded) {
        tasks_.Start(FailDisplay(format, unit, NotReadyCode, 0), "StandInMediationSdk.Show", scheduler_);
        return;
    }
    slot.state = SlotState::Idle;  // an advertisement is shown once
    const StandInFormatBehaviour& b = behaviour_.For(format);
    // The slot is already spent here, so after a failed display the unit has to be loaded again.
    // showing_ stays empty on this path.
    if (b.displayFails) {
        tasks_.Start(FailDisplay(format, unit, b.displayFailureCode, b.presentSeconds), "StandInMediationSdk.Show", scheduler_);
        return;
    }
    // Set before the presentation delay, so that another show during that delay is refused with
    // AlreadyShowingCode.
    showing_ = Showing{format, unit};
    tasks_.Start(Present(format, unit), "StandInMediationSdk.Show", scheduler_);
}

// Refused shows pass 0 for the wait; a configured display failure passes the time a real
// presentation would take.
rt::Task<void> StandInMediationSdk::FailDisplay(AdFormat format, std::string unit, int code, double after) {
    co_await rt::WaitRealSeconds(after);
    Callback(CallbackName(format, "DisplayFailed").c_str(), unit, code);
    (format == AdFormat::Interstitial ? OnInterstitialDisplayFailed : OnRewardedAdDisplayFailed).Raise(unit, code);
}

rt::Task<void> StandInMediationSdk::Present(AdFormat format, std::string unit) {
    const StandInFormatBehaviour& b = behaviour_.For(format);
    // Copied once, so the card and the loop below count from the same number even if the behaviour
    // is changed meanwhile.
    const int countdown = b.closeAfterSeconds;
    co_await rt::WaitRealSeconds(b.presentSeconds);
    // showing_ is tested again after each wait, since reading an empty optional is undefined
    // behaviour.
    if (!showing_) co_return;
    // Set ahead of the presenter and the event, so that a tap made in response to either one
    // counts.
    showing_->onScreen = true;
    if (presenter_) presenter_->ShowFullScreenAd({format, unit, Slots(format)[unit].network, countdown});
    Callback(CallbackName(format, "Displayed").c_str(), unit);
    (format == AdFormat::Interstitial ? OnInterstitialDisplayed : OnRewardedAdDisplayed).Raise(unit);
    // A countdown of 3 shows 3, 2 and 1 for a second each; closing is allowed after the third
    // second.
    for (int left = countdown; left > 0; --left) {
        if (presenter_) presenter_->SetCountdown(left);
        co_await rt::WaitRealSeconds(1.0);
        if (!showing_) co_return;
    }
    // Comes before the presenter swaps in the close button below, so that TapClose accepts a tap
    // on it.
    showing_->closable = true;
    if (presenter_) presenter_->SetCountdown(0);
    if (format == AdFormat::Rewarded) {
        // Watched to the end: the reward comes before the player closes the video.
        if (presenter_) presenter_->SetRewardEarned();
        Callback("RewardedAdReceivedReward", unit);
        OnRewardedAdReceivedReward.Raise(unit);
    }
}

bool StandInMediationSdk::TapFullScreenAd() {
    if (!FullScreenAdOnScreen()) return false;
    Call("TapAd", {{"unit", showing_->unit}});
    const AdFormat format = showing_->format;
    // A copy, because a listener may close the advertisement during the event, which empties
    // showing_. The click itself leaves the advertisement open.
    const std::string unit = showing_->unit;
    Callback(CallbackName(format, "Clicked").c_str(), unit);
    (format == AdFormat::Interstitial ? OnInterstitialClicked : OnRewardedAdClicked).Raise(unit);
    return true;
}

bool StandInMediationSdk::TapClose() {
    if (!CloseButtonShown()) return false;
    Showing closed = *showing_;
    // Cleared before the event, so that a listener can show the next advertisement from the hidden
    // callback. The copy above keeps the unit and format for the log and the event.
    showing_.reset();
    Call("TapClose", {{"unit", closed.unit}});
    if (presenter_) presenter_->HideFullScreenAd();
    Callback(CallbackName(closed.format, "Hidden").c_str(), closed.unit);
    (closed.format == AdFormat::Interstitial ? OnInterstitialHidden : OnRewardedAdHidden).Raise(closed.unit);
    return true;
}

bool StandInMediationSdk::PressBack() {
    if (!showing_) return false;
    // TapClose returns false without touching showing_, so its unit can still be read. This also
    // covers the delay before the advertisement appears.
    if (!TapClose()) Call("BackKeyIgnored", {{"unit", showing_->unit}});
    return true;
}

// ---------------------------------------------------------------- banners

void StandInMediationSdk::CreateBanner(const std::string& unit, BannerPosition position) {
    Call("CreateBanner", {{"unit", unit}, {"position", position == BannerPosition::Top ? "Top" : "Bottom"}});
    // Creating a unit again replaces it: the old loop is stopped first, or two loops would refresh
    // one entry. The new banner starts hidden and not loaded.
    if (banners_.count(unit)) DestroyBanner(unit);
    Banner& banner = banners_[unit];
    banner.position = position;
    banner.loop = tasks_.Start(BannerLoop(unit), "StandInMediationSdk.Banner", scheduler_);
}

rt::Task<void> StandInMediationSdk::BannerLoop(std::string unit) {
    for (;;) {
        co_await rt::WaitRealSeconds(behaviour_.banner.loadSeconds);
        // Looked up anew after the wait, as the banner may have been destroyed in the meantime.
        auto found = banners_.find(unit);
        if (found == banners_.end()) co_return;
        if (initialized_ && Fills(AdFormat::Banner)) {
            found->second.loaded = true;
            found->second.network = behaviour_.banner.network;
            Callback("BannerLoaded", unit);
            // Redraws the strip only if the banner is meant to be visible; otherwise the
            // advertisement is kept for ShowBanner.
            if (found->second.visible) ShowStripOf(unit);
            OnBannerLoaded.Raise(unit);
        } else {
            // A failed refresh leaves loaded and network alone, so an earlier advertisement stays
            // up. Before initialisation neither the generator nor the list of codes moves on.
            int code = initialized_ ? NextFailureCode(AdFormat::Banner) : NotInitializedCode;
            Callback("BannerLoadFailed", unit, code);
            OnBannerLoadFailed.Raise(unit, code);
        }
        co_await rt::WaitRealSeconds(behaviour_.banner.refreshSeconds);
        // A hidden banner is not refreshed: the next advertisement comes once it shows again.
        co_await rt::WaitUntil([this, unit] {
            auto b = banners_.find(unit);
            // True for a missing banner as well, so that the loop wakes up and ends at its next
            // lookup instead of waiting forever.
            return b == banners_.end() || b->second.visible;
        });
    }
}

void StandInMediationSdk::ShowStripOf(const std::string& unit) {
    auto found = banners_.find(unit);
    // Does nothing until an advertisement has loaded; BannerLoop calls again when one arrives.
    if (presenter_ && found != banners_.end() && found->second.loaded)
        presenter_->ShowBannerStrip(found->second.position, IsTablet() ? BannerType::BigBanner : BannerType::Banner,
                                    found->second.network);
}

void StandInMediationSdk::ShowBanner(const std::string& unit) {
    Call("ShowBanner", {{"unit", unit}});
    auto found = banners_.find(unit);
    if (found == banners_.end()) return;
    // Remembered even before the first load, and it also releases a loop that was waiting for the
    // banner to show.
    found->second.visible = true;
    ShowStripOf(unit);
}

void StandInMediationSdk::HideBanner(const std::string& unit) {
    Call("HideBanner", {{"unit", unit}});
    auto found = banners_.find(unit);
    if (found == banners_.end()) return;
    // The loaded advertisement is kept, so ShowBanner can bring it back without a new load.
    found->second.visible = false;
    if (presenter_) presenter_->HideBannerStrip();
}

void StandInMediationSdk::DestroyBanner(const std::string& unit) {
    Call("DestroyBanner", {{"unit", unit}});
    auto found = banners_.find(unit);
    if (found == banners_.end()) return;
    // Stopped while the entry still exists, since the handle is stored in it.
    found->second.loop.Stop();
    if (found->second.visible && presenter_) presenter_->HideBannerStrip();
    banners_.erase(found);
}

bool StandInMediationSdk::BannerOnScreen() const {
    for (const auto& [unit, banner] : banners_)
        if (banner.visible && banner.loaded) return true;
    return false;
}

bool StandInMediationSdk::TapBanner() {
    for (const auto& [unit, banner] : banners_) {
        if (!banner.visible || !banner.loaded) continue;
        // The name is copied because a listener may destroy the banner and with it the map key.
        // Returning right after the event means the loop never steps on from an erased entry. With
        // several candidates, the first by unit name takes the tap.
        std::string tapped = unit;
        Call("TapBanner", {{"unit", tapped}});
        Callback("BannerClicked", tapped);
        OnBannerClicked.Raise(tapped);
        return true;
    }
    return false;
}

}  // namespace solitaire::ads
