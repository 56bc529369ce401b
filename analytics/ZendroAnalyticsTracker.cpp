/*
 * Turns game events and user properties into queued records and uploads them in batches from a
 * coroutine loop. The logging calls build a Stat and hand it to EnqueueStat, which stores it and
 * starts a delayed run when none is active; SendLoop then drains the queue from its oldest end. A
 * batch goes to the game server with its token, or to the analytics server once a session has been
 * opened. The methods share the queue, the run flag and the session state, all of which can change
 * while a coroutine waits.
 */
#include "analytics/ZendroAnalyticsTracker.h"

#include "platform/Log.h"
#include "services/GameServerConnection.h"
#include "services/IdfaHelper.h"
#include "services/RemoteConfig.h"
#include "services/SharedCall.h"

#include <fmt/format.h>

#include <algorithm>

namespace solitaire::analytics {

namespace {
ZendroAnalyticsTracker* instance = nullptr;
constexpr const char* SessionNumberPrefsKey = "SessionNumber";

// Settings and version callback given by the caller win; gaps are filled from the tracker's
// options and device. The callback holds the device by reference, so the device must outlive the
// queue.
AnalyticsQueue::Environment QueueEnvironment(const ZendroAnalyticsTracker::Options& options, services::DeviceInfo& device) {
    AnalyticsQueue::Environment env = options.queue;
    if (!env.settings) env.settings = options.settings;
    if (!env.appVersion) env.appVersion = [&device] { return device.appVersion; };
    env.debugLogs = options.EnableDebugLogs;
    return env;
}
}  // namespace

// Members are initialised in the header's declaration order. queue_ is built from options_ and
// device_, so it must stay declared after both.
ZendroAnalyticsTracker::ZendroAnalyticsTracker(Options options)
    : options_(std::move(options)),
      device_(options_.device ? *options_.device : services::DeviceInfo::Current()),
      scheduler_(options_.scheduler ? *options_.scheduler : rt::Scheduler::Instance()),
      queue_(QueueEnvironment(options_, device_)) {
    if (!instance) instance = this;
    // A backend registered earlier keeps its place; this tracker still queues and uploads its own
    // records.
    if (!services::IAnalyticsBackend::Instance()) services::IAnalyticsBackend::Register(this);
}

ZendroAnalyticsTracker::~ZendroAnalyticsTracker() {
    // The started coroutines use this object's members, so they are cleared first, while those
    // members still exist.
    tasks_.Clear();
    services::IAnalyticsBackend::Unregister(this);
    if (instance == this) instance = nullptr;
}

ZendroAnalyticsTracker* ZendroAnalyticsTracker::Instance() { return instance; }

gameserver::GameServerConnection* ZendroAnalyticsTracker::Connection() const {
    return options_.gameServer ? options_.gameServer() : gameserver::GameServerConnection::Instance();
}

// Asked anew at each decision, so the destination may differ from one batch to the next. A null
// connection counts as not in use.
bool ZendroAnalyticsTracker::GameServerInUse() const {
    auto* connection = Connection();
    return connection && connection->UseGameServer();
}

ISettingsStore& ZendroAnalyticsTracker::Store() const { return options_.settings ? *options_.settings : Settings::Instance(); }

void ZendroAnalyticsTracker::Trace(const std::string& text) const {
    if (options_.EnableDebugLogs) Logger::Info(LogGroups::System, text);
}

void ZendroAnalyticsTracker::StartTask(rt::Task<void> task, const char* name) { tasks_.Start(std::move(task), name, scheduler_); }
void ZendroAnalyticsTracker::StartTask(rt::Task<bool> task, const char* name) { tasks_.Start(std::move(task), name, scheduler_); }

network::HttpServiceClient& ZendroAnalyticsTracker::ServiceClient() {
    // Built on first use and then kept, so the server address and transport are settled by the
    // first call.
    if (!serviceClient_) {
        serviceClient_ = std::make_unique<network::HttpServiceClient>(
            options_.ServerUrl, false, options_.EnableDebugLogs,
            options_.transport ? *options_.transport : network::HttpTransport::Instance());
    }
    return *serviceClient_;
}

void ZendroAnalyticsTracker::Initialize() {
    services::RemoteConfig& config = options_.remoteConfig ? *options_.remoteConfig : services::RemoteConfig::Instance();
    batchingDelay_ = config.GetIntInRange("analytics_batching_delay", DefaultBatchingDelayMs, MinBatchingDelayMs,
                                         MaxBatchingDelayMs, "milliseconds");
    if (!GameServerInUse()) {
        ServiceClient();
        StartTask(CreateSession(), "Analytics.CreateSession");
    }
    // Loading comes before the run starts, because SendLoop ends at once when it finds the queue
    // empty.
    queue_.LoadQueue(config.GetBoolWithExplicitDefaultValue("analytics_binary_queue_force_flush", true));
    // Set before the task starts, so that a record logged meanwhile joins this run instead of
    // starting a delayed one.
    sendLoopIsActive_ = true;
    StartTask(SendLoop(), "Analytics.SendLoop");
}

void ZendroAnalyticsTracker::LogEventImplementation(const Event& e, std::optional<TimePoint> customTimestamp) {
    // Without a reachability callback the device counts as on a local network, and the record is
    // marked as online.
    services::NetworkReachability reach = device_.reachability ? device_.reachability() : services::NetworkReachability::ViaLocalAreaNetwork;
    bool offline = reach == services::NetworkReachability::NotReachable;
    if (options_.EnableDebugLogs) {
        std::string payload;
        if (e.Payload)
            for (const auto& [k, v] : *e.Payload) payload += "\n" + k + "=" + v;
        else payload = "null";
        Trace(fmt::format("ZendroAnalytics - logging event \"{}\" offline: {} \npayload:{}", e.Name,
                          offline ? "True" : "False", payload));
    }
    Stat stat;
    stat.Message = e.Name;
    stat.Type = StatType::Event;
    stat.Payload = e.Payload;
    stat.AppVersion = device_.appVersion;
    stat.CreatedAt = DateTime::ToRoundTrip(customTimestamp.value_or(DateTime::Now()));
    stat.Offline = offline;
    stat.SessionNumber = Store().GetInt(SessionNumberPrefsKey, 0);
    stat.GameType = e.GameType;
    stat.ScreenName = e.ScreenName;
    stat.ArgumentType = e.ArgumentType;
    stat.ArgumentValue = e.ArgumentValue;
    stat.Subgame = e.Subgame;
    EnqueueStat(std::move(stat));
}

// The property is dropped if the game server is in use at the time of the call. Otherwise the pair
// becomes the payload of a record with no name, whose session number stays 0.
void ZendroAnalyticsTracker::SetUserProperty(const std::string& key, const std::string& value) {
    if (GameServerInUse()) return;
    Trace("ZendroAnalytics - setting user property \"" + key + "\"");
    services::NetworkReachability reach = device_.reachability ? device_.reachability() : services::NetworkReachability::ViaLocalAreaNetwork;
    Stat stat;
    stat.Message = "";
    stat.Type = StatType::UserProperty;
    stat.Payload = Payload{{key, value}};
    stat.AppVersion = device_.appVersion;
    stat.CreatedAt = DateTime::ToRoundTrip(DateTime::Now());
    stat.Offline = reach == services::NetworkReachability::NotReachable;
    EnqueueStat(std::move(stat));
}

void ZendroAnalyticsTracker::RecordEvent(const std::string& name, const std::map<std::string, std::string>& payload) {
    Event e;
    e.Name = name;
    e.Payload = payload;
    LogEventImplementation(e, std::nullopt);
}

void ZendroAnalyticsTracker::EnqueueStat(Stat stat) {
    // Decided before the move below, which may empty stat.Message. A banner impression is stored
    // but starts no run; it leaves with the next run that another record starts, or with one
    // already active.
    bool startsRun = stat.Message != BannerImpressionEvent && !sendLoopIsActive_;
    queue_.Enqueue(std::move(stat));  // memory, then the file step with its error capture
    if (startsRun) {
        sendLoopIsActive_ = true;
        StartTask(DelayedSendLoop(), "Analytics.DelayedSendLoop");
    }
}

rt::Task<void> ZendroAnalyticsTracker::DelayedSendLoop() {
    // The delay is held in milliseconds: 15000 gives 15 seconds, and dividing by 1000.0 keeps 100
    // as 0.1 instead of 0. The run flag is already set, so records arriving during the wait gather
    // for the same run.
    co_await rt::WaitRealSeconds(batchingDelay_ / 1000.0);
    co_await SendLoop();
}

Session ZendroAnalyticsTracker::BuildSession() const {
    Session session;
    session.app_id = options_.AppId;
    session.app_version = device_.appVersion;
    session.device_id = device_.deviceId;
    session.device = device_.deviceModel;
    session.operating_system = device_.operatingSystem;
    session.system_language = device_.systemLanguage;
    session.screen = {device_.screenWidth, device_.screenHeight, services::ScreenDpi(device_)};
    return session;
}

rt::Task<bool> ZendroAnalyticsTracker::CreateSession() {
    // The first caller performs the request; callers arriving meanwhile wait for its completion,
    // so Initialize and SendLoop together open one session.
    auto [created, first] = network::JoinOrStart(sessionCreatedTCS_);
    if (!first) co_return co_await created;
    SessionsController::Create::Request request;
    request.session = BuildSession();
    request.session.ad_id = co_await services::IDFAHelper::Get(device_);
    std::optional<SessionsController::Create::Response> answer;
    // Repeats without limit, every 10 seconds, until a readable answer with status 200 arrives.
    // The task therefore has no failure result, and whoever awaits it waits as long as the server
    // stays away.
    for (;;) {
        answer = co_await network::ReadableAnswer(SessionsController::CreateAsync(ServiceClient(), &request),
                                                  [this](const std::string& why) { Trace(why); },
                                                  "ZendroAnalytics - session answer");
        if (answer && network::Answered(*answer, 200)) break;
        co_await rt::WaitRealSeconds(SessionRetrySeconds);
    }
    // The flag and user id are stored before the completion is set, so that waiting callers resume
    // with both up to date.
    needToCreateSession_ = false;
    userId_ = answer->orv_user_id;
    if (!created.IsFinished()) created.SetResult(true);
    co_return true;
}

// Sends the n oldest records and returns true for status 200 alone. n must not exceed the queue's
// length. The records are copied into the request before the upload is awaited and stay queued;
// removing them is the caller's task.
rt::Task<bool> ZendroAnalyticsTracker::SendBatch(size_t n, const std::string& token) {
    StatsController::Create::Response answer;
    if (GameServerInUse()) {
        StatsController::Create::GameServerRequest request;
        request.token = token;
        services::NetworkReachability reach = device_.reachability ? device_.reachability() : services::NetworkReachability::ViaLocalAreaNetwork;
        // Anything but a carrier network is reported as wifi, an unreachable network included.
        request.wifi = reach != services::NetworkReachability::ViaCarrierDataNetwork;
        const std::deque<Stat>& oldest = queue_.Oldest(n);
        for (size_t i = 0; i < n; ++i) request.events.push_back(GameServerStat::Convert(oldest[i]));
        answer = co_await Connection()->ServiceClient().SendAsync<StatsController::Create::Response>(
            "/api/v1/events/log", network::HttpMethod::POST, request);
    } else {
        StatsController::Create::Request request;
        const std::deque<Stat>& oldest = queue_.Oldest(n);
        request.stats.assign(oldest.begin(), oldest.begin() + std::ptrdiff_t(n));
        answer = co_await StatsController::CreateAsync(ServiceClient(), &request);
    }
    if (network::Answered(answer, 200)) co_return true;
    if (network::Answered(answer, 401)) {
        // The server no longer knows our session: open a new one before the next upload.
        needToCreateSession_ = true;
        // Without this reset the next CreateSession would join the finished completion and return
        // without asking the server.
        sessionCreatedTCS_.reset();
    }
    co_return false;
}

rt::Task<void> ZendroAnalyticsTracker::SendLoop() {
    while (queue_.Count() > 0) {
        bool delivered = false;
        // An exception leaving this loop would keep sendLoopIsActive_ set, and later records would
        // no longer start a run. It is logged instead and treated as a failed delivery.
        try {
            std::string token;
            if (GameServerInUse()) {
                token = co_await Connection()->Token();
            } else if (needToCreateSession_) {
                co_await CreateSession();
                co_await rt::WaitRealSeconds(AfterSessionSeconds);
            }
            // Measured after the waits above, since the queue may have grown. With 120 records and
            // no new ones, successive batches hold 50, 50 and 20.
            size_t n = std::min(queue_.Oldest(MaxBatch).size(), MaxBatch);
            Trace(fmt::format("Sending {} events to server", n));
            if (n > 0 && !options_.EmulateNoInternet && co_await SendBatch(n, token)) {
                queue_.RemoveDelivered(n);  // exactly the n oldest; later records stay behind them
                delivered = true;
            }
        } catch (const std::exception& e) {
            Logger::Warning(LogGroups::System, std::string("ZendroAnalytics - upload failed: ") + e.what());
        }
        // The wait stands outside the handler because C++ does not allow co_await in a catch
        // block. After a delivered batch the next one follows without delay.
        if (!delivered) co_await rt::WaitRealSeconds(UploadRetrySeconds);
    }
    // No co_await lies between the last count and this line, so a record enqueued afterwards on
    // the same thread finds the flag cleared and starts a new run.
    sendLoopIsActive_ = false;
}

}  // namespace solitaire::analytics
