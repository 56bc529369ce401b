#include "app/AdsHost.h"

#include "ads/AdBlocker.h"
#include "ads/AdManagerScript.h"
#include "ads/AdsConfig.h"
#include "ads/MediationAdProvider.h"
#include "ads/StandInAdView.h"
#include "ads/StandInMediationSdk.h"
#include "platform/Log.h"
#include "platform/sdl/CommandScript.h"

#include <cmath>
#include <stdexcept>

namespace solitaire::ads {

namespace {

AdsConfig ReadConfig(const AdsHost::Options& options) {
    if (options.adsFile.empty()) return {};
    std::error_code error;
    // The error_code form of exists does not throw; a failed check counts as absent. A required
    // file skips this test, so its absence is left for Load to report.
    if (!options.adsFileRequired && !std::filesystem::exists(options.adsFile, error)) return {};
    try {
        return AdsConfig::Load(options.adsFile);
    } catch (const AdsConfigError& e) {
        if (options.adsFileRequired) throw;
        // The build's own file damaged: the game goes on without advertisements.
        Logger::Error(LogGroups::Advertising, std::string("Ads configuration: ") + e.what() + "; no ad units");
        return {};
    }
}

// Matches the exact lower-case words; "Yes" or an empty word throws.
bool YesOrNo(const std::string& word) {
    if (word == "yes") return true;
    if (word == "no") return false;
    throw std::invalid_argument("\"" + word + "\" is neither yes nor no");
}

}  // namespace

AdsHost::AdsHost(rt::FrameLoop& loop, Options options) : loop_(loop), options_(std::move(options)) {
    AdsConfig config = ReadConfig(options_);

    StandInMediationSdk::Options sdkOptions;
    sdkOptions.dataFolder = options_.dataDir;
    sdkOptions.behaviour = config.standIn;
    sdkOptions.scheduler = &loop_.GetScheduler();
    sdk_ = std::make_shared<StandInMediationSdk>(sdkOptions);
    view_ = std::make_unique<StandInAdView>(loop_.GetScene(), options_.densityScale);
    // The SDK gets a plain pointer while the view stays owned here, so the destructor must clear
    // it before destroying the view.
    sdk_->SetPresenter(view_.get());

    MediationAdProvider::Options providerOptions;
    providerOptions.sdk = sdk_;
    providerOptions.scheduler = &loop_.GetScheduler();
    AdManager::Options managerOptions;
    managerOptions.build = config.manager;
    managerOptions.adUnitsConfig = config.units;
    managerOptions.adProvider = std::make_unique<MediationAdProvider>(providerOptions);
    managerOptions.scheduler = &loop_.GetScheduler();
    manager_ = std::make_unique<AdManagerScript>(std::move(managerOptions));

    AdBlocker& blocker = AdBlocker::Create(loop_.GetScene(), [this] { manager_->OnBlockerClick(); });
    // Held as a reference that can turn empty, because the scene owns the object. It is looked up
    // again on every call below.
    blocker_ = blocker.Owner().Ref();
    manager_->setBlockerActive = [this](bool active) {
        rt::SceneObject* object = blocker_.Get();
        if (!object) throw std::runtime_error("no touch blocker in the scene");
        object->Get<AdBlocker>()->SetBlockerActive(active);
    };

    onStart_ = Subscription<>(loop_.OnStart, [this] { OnLoopStart(); });
    // A host created after the loop has started may have missed the event, so it starts the
    // manager itself; started_ keeps a second call from doing so again.
    if (loop_.IsStarted()) OnLoopStart();
}

AdsHost::~AdsHost() {
    // Unsubscribing comes first, so that a loop start can no longer reach a manager being torn
    // down.
    onStart_.Reset();
    manager_.reset();
    sdk_->SetPresenter(nullptr);
    view_.reset();
    // The blocker's click callback uses this host's manager, so the object must not outlive the
    // host. The reference is empty if the scene has already removed it.
    if (rt::SceneObject* blocker = blocker_.Get()) {
        blocker->SetName("");
        blocker->Destroy();
    }
    sdk_.reset();
}

void AdsHost::OnLoopStart() {
    if (started_) return;
    // Set before Start is tried, so a refused start is logged once and not repeated.
    started_ = true;
    if (!manager_->Start()) Logger::Warning(LogGroups::Advertising, "Ads: a manager already runs; this one is not started");
}

// The commands keep a pointer to this host, so they must not run after it is destroyed.
void AdsHost::DefineScriptCommands(commandscript::CommandSet& commands) {
    auto format = [this](const commandscript::Command& c) -> StandInFormatBehaviour& {
        return sdk_->Behaviour().For(FormatFromName(c.args.at(0)));
    };
    // Each change is checked like the configuration file's values before it takes effect.
    auto change = [this, format](const commandscript::Command& c, const std::function<void(StandInFormatBehaviour&)>& edit) {
        StandInFormatBehaviour& target = format(c);
        // The edit works on a copy, so when Check throws, the behaviour in use keeps its old
        // values.
        StandInFormatBehaviour changed = target;
        edit(changed);
        changed.Check(c.args.at(0));
        target = changed;
    };
    using A = commandscript::Arg;
    commands.Define("ad-fill", {A::Word, A::Number}, "ad-fill FORMAT RATE", [change](const commandscript::Command& c) {
        change(c, [&](StandInFormatBehaviour& f) { f.fillRate = c.Number(1); });
    });
    commands.Define("ad-load-time", {A::Word, A::Number}, "ad-load-time FORMAT SECONDS", [change](const commandscript::Command& c) {
        change(c, [&](StandInFormatBehaviour& f) { f.loadSeconds = c.Number(1); });
    });
    commands.Define("ad-failure-code", {A::Word, A::Number}, "ad-failure-code FORMAT CODE", [change](const commandscript::Command& c) {
        double code = c.Number(1);
        // 2.5 fails the first test and infinity the second, so the value left fits an int. The new
        // code replaces the whole list of failure codes.
        if (code != std::floor(code) || std::fabs(code) > 1e9) throw std::invalid_argument("the code must be a whole number");
        change(c, [&](StandInFormatBehaviour& f) { f.failureCodes = {int(code)}; });
    });
    commands.Define("ad-display-fails", {A::Word, A::Word}, "ad-display-fails FORMAT yes|no", [change](const commandscript::Command& c) {
        bool fails = YesOrNo(c.args.at(1));
        change(c, [&](StandInFormatBehaviour& f) { f.displayFails = fails; });
    });
    commands.Define("ad-countdown", {A::Word, A::Count}, "ad-countdown FORMAT SECONDS", [change](const commandscript::Command& c) {
        // Held to the countdown's range before it is narrowed, so that a huge count cannot wrap.
        const long long seconds = c.Integer(1);
        // With a 32-bit int, 4294967301 would narrow to 5 and look like a valid countdown.
        if (!Timings::StandInCloseAfter.Holds(double(seconds)))
            throw std::invalid_argument("the countdown must lie " + Timings::StandInCloseAfter.Text());
        change(c, [&](StandInFormatBehaviour& f) { f.closeAfterSeconds = int(seconds); });
    });
}

}  // namespace solitaire::ads
