#include "services/GameServerConnection.h"

#include "platform/Log.h"
#include "services/IdfaHelper.h"
#include "services/SharedCall.h"

#include <fmt/format.h>

namespace solitaire::gameserver {

namespace {
GameServerConnection* instance = nullptr;
}

GameServerConnection::GameServerConnection(Options options)
    : config_(std::move(options.config)),
      useGameServer_(options.useGameServer),
      enableDebugLogs_(options.enableDebugLogs),
      settings_(options.settings),
      device_(options.device ? *options.device : services::DeviceInfo::Current()),
      scheduler_(options.scheduler ? *options.scheduler : rt::Scheduler::Instance()),
      transport_(options.transport ? *options.transport : network::HttpTransport::Instance()) {
    if (!instance) instance = this;
}

GameServerConnection::~GameServerConnection() {
    tasks_.Clear();
    if (instance == this) instance = nullptr;
}

GameServerConnection* GameServerConnection::Instance() { return instance; }

ISettingsStore& GameServerConnection::Store() const { return settings_ ? *settings_ : Settings::Instance(); }

void GameServerConnection::Trace(const std::string& text) const {
    if (enableDebugLogs_) Logger::Info(LogGroups::System, text);
}

network::HttpServiceClient& GameServerConnection::ServiceClient() {
    if (!serviceClient_)
        serviceClient_ = std::make_unique<network::HttpServiceClient>(ServerUrl(), false, enableDebugLogs_, transport_);
    return *serviceClient_;
}

std::string GameServerConnection::ExternalId() {
    if (!Store().HasKey(ExternalIdPrefsKey)) StoreForGood(ExternalIdPrefsKey, services::NewGuid());
    return Store().GetString(ExternalIdPrefsKey);
}

void GameServerConnection::StoreForGood(const char* key, const std::string& value) {
    // The identifiers and the token are never made again once the server saw them: they reach
    // the settings file before they go on the wire, so that a kill cannot lose them.
    Store().SetString(key, value);
    Store().Flush();
}

bool GameServerConnection::ShowForceUpdatePopup() const {
    return Store().HasKey(ForceUpdatePrefsKey) && Store().GetString(ForceUpdatePrefsKey) == device_.appVersion;
}

void GameServerConnection::SetShowForceUpdatePopup(bool outdated) {
    Store().SetString(ForceUpdatePrefsKey, outdated ? device_.appVersion : "");
}

void GameServerConnection::InvalidateToken() {
    Store().DeleteKey(TokenPrefsKey);
    // A finished install call of this process no longer stands for a token: the next
    // Token() registers again instead of answering the empty text until the next start.
    if (installCallTCS_ && installCallTCS_->IsFinished()) installCallTCS_.reset();
    Trace("[GameServer] - Token invalidated");
}

rt::Task<std::string> GameServerConnection::Token() {
    if (Store().HasKey(TokenPrefsKey)) co_return Store().GetString(TokenPrefsKey);
    Trace("[GameServer] - No token found. Making install call");
    co_await InstallCall();
    co_return Store().GetString(TokenPrefsKey, "");
}

InstallCallRequest GameServerConnection::BuildInstallRequest() {
    InstallCallRequest request;
    request.app_id = config_.appId;
    request.external_id = ExternalId();
    request.install_id = Store().GetString(InstallIdPrefsKey);
    std::string installedAt;
    if (Store().HasKey(InstallDatePrefsKey)) installedAt = Store().GetString(InstallDatePrefsKey);
    request.installed_at = installedAt.empty() ? DateTime::ToRoundTrip(DateTime::Now()) : installedAt;
    return request;
}

rt::Task<bool> GameServerConnection::InstallCall() {
    auto [outcome, first] = network::JoinOrStart(installCallTCS_);
    if (!first) co_return co_await outcome;
    ServiceClient();
    for (;;) {
        if (!Store().HasKey(InstallIdPrefsKey)) StoreForGood(InstallIdPrefsKey, services::NewGuid());
        std::optional<InstallCallResponse> answer = co_await network::ReadableAnswer(
            ServiceClient().SendAsync<InstallCallResponse>(fmt::format("/api/v{}/install", ApiLevel),
                                                           network::HttpMethod::POST, BuildInstallRequest()),
            [this](const std::string& why) { Trace(why); }, "[GameServer] - install answer");
        if (answer && network::Answered(*answer, 200)) {
            StoreForGood(TokenPrefsKey, answer->token);
            outcome.SetResult(true);
            co_return true;
        }
        if (answer && network::Answered(*answer, 422)) {
            Logger::Error(LogGroups::System,
                          fmt::format("[GameServer] /api/install failed. Code {} \"{}\"", answer->code, answer->message));
            // Given up for this process: everyone waiting for the token keeps waiting.
            co_return co_await outcome;
        }
        co_await rt::WaitRealSeconds(RetryDelaySeconds);
    }
}

InitCallRequest GameServerConnection::BuildInitRequest(const std::string& token, const std::optional<std::string>& idfa) {
    InitCallRequest request;
    request.token = token;
    request.os = device_.operatingSystem;
    request.language_code = device_.languageCode;
    request.idfa = idfa;
    request.idfv = device_.deviceId;
    request.device_model = device_.deviceModel;
    request.app_version = device_.appVersion;
    request.screen = ScreenInfo{device_.screenWidth, device_.screenHeight, services::ScreenDpi(device_)};
    request.utc_offset = services::UtcOffsetText();
    request.session_id = Store().GetInt(SessionNumberPrefsKey, 0);
    return request;
}

void GameServerConnection::RaiseInitCallCompleted(const InitCallResponse& answer) {
    try {
        InitCallCompleted.Raise(answer);
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, std::string("[GameServer] init answer handler failed: ") + e.what());
    }
}

rt::Task<bool> GameServerConnection::InitCall() {
    auto [outcome, first] = network::JoinOrStart(initCallTCS_);
    if (!first) co_return co_await outcome;
    ServiceClient();
    int retries = 0;
    for (;;) {
        std::string token = co_await Token();
        std::optional<std::string> idfa = co_await services::IDFAHelper::Get(device_);
        std::optional<InitCallResponse> answer = co_await network::ReadableAnswer(
            ServiceClient().SendAsync<InitCallResponse>(fmt::format("/api/v{}/init", ApiLevel), network::HttpMethod::POST,
                                                        BuildInitRequest(token, idfa)),
            [this](const std::string& why) { Trace(why); }, "[GameServer] - init answer");
        if (answer && network::Answered(*answer, 200)) {
            initCallCompletedTime_ = DateTime::Now();
            SetShowForceUpdatePopup(false);
            RaiseInitCallCompleted(*answer);
            outcome.SetResult(true);
            co_return true;
        }
        if (answer && network::Answered(*answer, 422)) {
            retries += 1;
            if (retries >= MaxInitRejections) {
                Logger::Error(LogGroups::System, "[GameServer] /api/init failed for more than three times. No more retries");
                co_return co_await outcome;  // given up for this process
            }
            Logger::Error(LogGroups::System,
                          fmt::format("[GameServer] /api/init failed. Code {} \"{}\"", answer->code, answer->message));
            if (answer->code == 2000 || answer->code == 2020) InvalidateToken();
            if (answer->code == 3001) {
                SetShowForceUpdatePopup(true);
                co_return co_await outcome;  // this version must be updated: no more tries
            }
        }
        co_await rt::WaitRealSeconds(RetryDelaySeconds);
    }
}

void GameServerConnection::Start() {
    if (useGameServer_) tasks_.Start(InitCall(), "GameServer.InitCall", scheduler_);
}

void GameServerConnection::OnApplicationResumed() {
    if (!useGameServer_ || !initCallTCS_ || !initCallTCS_->IsFinished()) return;
    initCallCompletedTime_ = DateTime::NotAfterNow(initCallCompletedTime_);
    auto age = DateTime::Now() - initCallCompletedTime_;
    if (age < std::chrono::duration_cast<Ticks>(std::chrono::duration<double>(InitCallCooldownInSeconds))) return;
    initCallTCS_.reset();
    tasks_.Start(InitCall(), "GameServer.InitCall", scheduler_);
}

}  // namespace solitaire::gameserver
