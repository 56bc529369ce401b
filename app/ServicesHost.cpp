#include "app/ServicesHost.h"

#include "analytics/AnalyticsSessionHelper.h"
#include "analytics/AppAnalyticsTracker.h"
#include "analytics/AttributionTracker.h"
#include "analytics/MakerServices.h"
#include "analytics/SolitaireAnalytics.h"
#include "analytics/StandInSdks.h"
#include "app/ZendroApplication.h"
#include "platform/JsonInput.h"
#include "platform/Log.h"
#include "platform/sdl/SdlSystem.h"
#include "services/DeviceInfo.h"
#include "services/ServicesConfig.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace solitaire {

using namespace services;
using namespace analytics;

ServicesHost::ServicesHost(rt::FrameLoop& loop, Options options) : loop_(loop), options_(std::move(options)) {
    // The facts the service messages carry, before anything builds a message.
    DeviceInfo& device = DeviceInfo::Current();
    device.appVersion = options_.appVersion;
    device.screenWidth = options_.screenWidth;
    device.screenHeight = options_.screenHeight;

    ServicesConfig config = ServicesConfig::Load(options_.servicesFile.string());
    services_ = MakerServices::Create(config, options_.dataDir, options_.resourceDir);

    frontEnd_ = std::make_unique<SolitaireAnalytics>(SolitaireAnalytics::Options{});
    // The own tracker first: the front end initialises its trackers in order, and the SDK
    // trackers ask it for the user identifier.
    frontEnd_->AddTracker(services_->ReleaseTracker());

    AppAnalyticsTracker::Options app;
    app.sdk = std::make_shared<AppAnalyticsSdk>(options_.dataDir);
    frontEnd_->AddTracker(std::make_unique<AppAnalyticsTracker>(app));

    // The attribution SDK cannot start without its key; a build without one forwards nothing to it.
    AttributionKeys keys = ReadAttributionKeys(options_.servicesFile);
    if (keys.devKey.empty()) {
        Logger::Info(LogGroups::System, "Attribution: no key in the configuration, events are not forwarded to it");
    } else {
        AttributionTracker::Options attribution;
        attribution.sdk = std::make_shared<AttributionSdk>(options_.dataDir);
        attribution.AttributionAppId = keys.appId.empty() ? config.analytics.appId : keys.appId;
        attribution.AttributionDevKey = keys.devKey;
        attribution.IsDebugConfiguration = config.analytics.enableDebugLogs;
        frontEnd_->AddTracker(std::make_unique<AttributionTracker>(attribution));
    }

    if (!frontEnd_->Start()) {
        // Another front end is the process's (tests that build two hosts): this one stays silent.
        Logger::Warning(LogGroups::System, "Analytics: a front end already runs; this one is not started");
    }

    // Added before the application's own start-up handler, so the reports and the session
    // check come first, as the base start-up steps do.
    onStart_ = Subscription<>(loop_.OnStart, [this] { OnLoopStart(); });
    onUpdate_ = Subscription<const rt::FrameTime&>(loop_.OnUpdate, [this](const rt::FrameTime& time) {
        frontEnd_->Update(time.unscaledDeltaTime);
    });
    onPause_ = Subscription<bool>(loop_.OnPauseChanged, [this](bool toBackground) { OnPauseChanged(toBackground); });
    if (loop_.IsStarted()) OnLoopStart();
}

ServicesHost::~ServicesHost() {
    onStart_.Reset();
    onUpdate_.Reset();
    onPause_.Reset();
    // The front end owns the own tracker, which uses the connection: it goes first.
    frontEnd_.reset();
    services_.reset();
}

void ServicesHost::OnLoopStart() {
    if (started_) return;
    started_ = true;
    ReportStartup();
    services_->Start();
}

void ServicesHost::ReportStartup() {
    if (SolitaireAnalytics::Instance() != frontEnd_.get()) return;
    const Application* app = Application::Instance();
    bool firstStartup = app ? app->FirstStartup : false;
    // The platform's figure: milliseconds since the process's media layer started.
    auto platformMs = static_cast<int64_t>(SdlSystem::MillisecondsSinceStart());
    auto engineMs = static_cast<int64_t>(std::llround(loop_.RealTimeSinceStart() * 1000.0));
    frontEnd_->LogAppStartTime(platformMs, engineMs, 0, firstStartup);
    frontEnd_->LogIfAppFirstStartup(firstStartup);
    frontEnd_->LogAdTrackingStatus(firstStartup);
    if (app) frontEnd_->LogIfAppUpdated(app->PrevVersion, app->Version);
    if (AnalyticsSessionHelper* helper = frontEnd_->SessionHelper()) helper->CheckForSessionRestart();
}

void ServicesHost::OnPauseChanged(bool toBackground) {
    if (toBackground || !started_) return;
    // Back from the background: a new analytics session after five minutes away, the
    // retention check, a fresh init call after 120 s, remote configuration after its cool-down.
    // Each reacts on its own: a failure of one must not keep the others from their rules.
    try {
        if (SolitaireAnalytics::Instance() == frontEnd_.get()) frontEnd_->OnApplicationResumed();
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, std::string("Analytics: the return from the background failed: ") + e.what());
    }
    try {
        services_->OnApplicationResumed();
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, std::string("Services: the return from the background failed: ") + e.what());
    }
}

std::optional<std::filesystem::path> FindConfigFolder(const std::filesystem::path& programFile,
                                                      const std::filesystem::path& sourceTree) {
    std::vector<std::filesystem::path> candidates;
    if (!programFile.empty()) {
        std::filesystem::path bin = programFile.parent_path();
        candidates = {bin / "config", bin.parent_path() / "config", bin.parent_path() / "share" / "solitaire" / "config"};
    }
    if (!sourceTree.empty()) candidates.push_back(sourceTree / "config");
    for (const auto& folder : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(folder / "services.json", error)) return folder;
    }
    return std::nullopt;
}

AttributionKeys ReadAttributionKeys(const std::filesystem::path& servicesFile) {
    AttributionKeys keys;
    std::error_code error;
    if (!std::filesystem::is_regular_file(servicesFile, error)) return keys;
    std::ifstream in(servicesFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::optional<nlohmann::json> root = JsonInput::TryParse(text.str());
    if (!root || !root->is_object() || !root->contains("attribution")) return keys;
    const nlohmann::json& section = (*root)["attribution"];
    if (!section.is_object()) return keys;
    if (section.contains("appId") && section["appId"].is_string()) keys.appId = section["appId"].get<std::string>();
    if (section.contains("devKey") && section["devKey"].is_string()) keys.devKey = section["devKey"].get<std::string>();
    return keys;
}

}  // namespace solitaire
