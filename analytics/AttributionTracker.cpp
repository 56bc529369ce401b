/*
 * Starts an SDK, tells it who the user is and sends it event names without their payloads. The
 * user identifier comes from the game server when that is in use, otherwise from the other
 * tracker's session, which is awaited in a background task. Events go out through tasks too, each
 * waiting for the start-up hold, counted from the moment it was logged.
 */
#include "analytics/AttributionTracker.h"

#include "analytics/SdkHold.h"
#include "analytics/ZendroAnalyticsTracker.h"
#include "services/GameServerConnection.h"

#include <stdexcept>

namespace solitaire::analytics {

AttributionTracker::AttributionTracker(Options options)
    : options_(std::move(options)), scheduler_(options_.scheduler ? *options_.scheduler : rt::Scheduler::Instance()) {
    if (!options_.sdk) throw std::invalid_argument("AttributionTracker needs its SDK");
    if (!options_.secondsSinceStart) options_.secondsSinceStart = [this] { return scheduler_.RealTime(); };
    if (!options_.gameServer) options_.gameServer = [] { return gameserver::GameServerConnection::Instance(); };
    if (!options_.ownTracker) options_.ownTracker = [] { return ZendroAnalyticsTracker::Instance(); };
}

bool AttributionTracker::GameServerInUse() const {
    auto* connection = options_.gameServer();
    return connection && connection->UseGameServer();
}

void AttributionTracker::Initialize() {
    auto& sdk = *options_.sdk;
    sdk.SetIsDebug(options_.IsDebugConfiguration);
    const bool gameServer = GameServerInUse();
    // Set before InitSdk and StartSdk, so the SDK already has the identifier when it starts. The
    // other path below can supply it only afterwards.
    if (gameServer) sdk.SetCustomerUserId(options_.gameServer()->ExternalId());
    sdk.InitSdk(options_.AttributionDevKey, options_.AttributionAppId);
    sdk.StartSdk();

    // Without the game server the user is the one the analytics server names.
    ZendroAnalyticsTracker* own = options_.ownTracker();
    if (gameServer || !own) return;
    auto identify = [](AttributionTracker& self, ZendroAnalyticsTracker& tracker) -> rt::Task<void> {
        // The identifier is read only after the session succeeds; if it fails or names no user,
        // the SDK keeps running without one.
        if (co_await tracker.CreateSession() && tracker.UserId()) self.options_.sdk->SetCustomerUserId(*tracker.UserId());
    };
    tasks_.Start(identify(*this, *own), "AttributionTracker.Identify", scheduler_);
}

// Trims underscores and spaces at both ends, then drops apostrophes: "_Bob's Big Win " becomes
// "Bobs_Big_Win". A name made only of edge characters ends up empty.
std::string AttributionTracker::AdaptEventName(const std::string& eventName) {
    auto edge = [](char c) { return c == '_' || c == ' '; };
    size_t begin = 0, end = eventName.size();
    while (begin < end && edge(eventName[begin])) ++begin;
    while (end > begin && edge(eventName[end - 1])) --end;
    std::string name;
    for (size_t i = begin; i < end; ++i) {
        char c = eventName[i];
        if (c == '\'') continue;
        name += c == ' ' ? '_' : c;
    }
    return name;
}

void AttributionTracker::LogEventImplementation(const Event& e, std::optional<TimePoint>) {
    // The name was adapted before this call, so "Ad Impression Banner" with spaces is filtered out
    // as well.
    if (e.Name == BannerImpressionEvent) return;
    auto send = [](AttributionTracker& self, std::string name, double since) -> rt::Task<void> {
        co_await HoldUntilSdkReady(since);
        self.options_.sdk->SendEvent(name, {});
    };
    tasks_.Start(send(*this, e.Name, options_.secondsSinceStart()), "AttributionTracker.LogEvent", scheduler_);
}

}
