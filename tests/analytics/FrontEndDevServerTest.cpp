// The whole analytics path on loopback: front end -> the maker's tracker -> queue file ->
// solitaire-devserver, with the two SDK trackers beside it.
#include "analytics/AnalyticsSessionHelper.h"
#include "analytics/AppAnalyticsTracker.h"
#include "analytics/AttributionTracker.h"
#include "analytics/SolitaireAnalytics.h"
#include "analytics/ZendroAnalyticsTracker.h"
#include "services/HttpTransport.h"
#include "services/RemoteConfig.h"
#include "tests/support/DevServerProcess.h"

#include "TempFolder.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

namespace solitaire {

using namespace analytics;
using nlohmann::json;

namespace {
// Asks the server which rows it has stored for a table. A failed request or a status other than
// 200 gives an empty array, so a polling caller treats it as nothing received yet and tries again.
json Received(const DevServerProcess& server, const std::string& table) {
    httplib::Client client("127.0.0.1", server.Port());
    auto r = client.Get(("/control/received/" + table).c_str());
    return r && r->status == 200 ? json::parse(r->body) : json::array();
}
}

// Runs start-up and one won game through all three trackers, then checks the server's rows, the
// emptied queue and the SDK side. Time in the trackers moves only while runUntil is running, so
// nothing is delivered between the waits.
TEST(FrontEndDevServer, StartUpEventsAndAWinReachTheServerAndTheSdks) {
    DevServerProcess server;
    TempFolder folder;
    MemorySettingsStore settings;
    rt::Scheduler scheduler;
    network::HttpTransport transport;
    services::DeviceInfo device;
    device.deviceId = "front-end-device";
    device.appVersion = "3.1.4";

    services::RemoteConfig::Environment rcEnv;
    rcEnv.loadDefaults = [] { return std::optional<std::string>(R"({"analytics_batching_delay":200})"); };
    rcEnv.loadStored = [] { return std::optional<json>(); };
    rcEnv.saveStored = [](const json&) {};
    rcEnv.settings = &settings;
    rcEnv.scheduler = &scheduler;
    rcEnv.gameServer = [] { return nullptr; };
    services::RemoteConfig remoteConfig(rcEnv);

    ZendroAnalyticsTracker::Options own;
    own.ServerUrl = server.BaseUrl();
    own.AppId = "front-end-test";
    own.queue.dataFolder = folder.Path();
    own.settings = &settings;
    own.device = &device;
    own.scheduler = &scheduler;
    own.transport = &transport;
    own.gameServer = [] { return nullptr; };
    own.remoteConfig = &remoteConfig;
    auto ownTracker = std::make_unique<ZendroAnalyticsTracker>(own);
    // Ownership moves to analytics further down, so this plain pointer is taken first. It stays
    // usable for the checks and the attribution callback as long as analytics keeps the tracker.
    ZendroAnalyticsTracker* zendro = ownTracker.get();

    // Both SDK trackers read this variable through lambdas that capture it by reference, so
    // advancing it below moves their clocks as well.
    double realTime = 0;
    auto appSdk = std::make_shared<AppAnalyticsSdk>(folder.Path());
    AppAnalyticsTracker::Options app{appSdk, &settings, &scheduler, [&] { return realTime; }};
    auto attributionSdk = std::make_shared<AttributionSdk>(folder.Path());
    AttributionTracker::Options attribution;
    attribution.sdk = attributionSdk;
    attribution.AttributionDevKey = "key";
    attribution.AttributionAppId = "id1";
    attribution.scheduler = &scheduler;
    attribution.secondsSinceStart = [&] { return realTime; };
    attribution.gameServer = [] { return nullptr; };
    attribution.ownTracker = [zendro] { return zendro; };

    Analytics::Options options;
    options.settings = &settings;
    options.scheduler = &scheduler;
    SolitaireAnalytics analytics(options);
    analytics.AddTracker(std::move(ownTracker));
    analytics.AddTracker(std::make_unique<AppAnalyticsTracker>(app));
    analytics.AddTracker(std::make_unique<AttributionTracker>(attribution));
    ASSERT_TRUE(analytics.Start());
    ASSERT_EQ(analytics.Trackers().size(), 3u);

    // The session check comes before the win, so that the win belongs to a session; its row is
    // expected to carry session 1.
    analytics.SessionHelper()->CheckForSessionRestart();
    analytics.OnGameWon(FinishedGame{42, true, "Solitaire", 100, 80, 1, 2});

    // Frames of a quarter second of game time; the network runs on real time.
    auto runUntil = [&](const std::function<bool()>& done) {
        // The limit is in real time and only keeps a lost event from hanging the test. Simulated
        // time runs much faster, a quarter second for each pass with its 2 ms sleep.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            transport.Poll();
            // The trackers' clock and the scheduler advance by the same amount, so delays measured
            // by either one agree.
            realTime += 0.25;
            scheduler.Tick(0.25, 0.25);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The condition is tested once more after the loop, so something that arrived in the last
        // frame before the deadline still counts.
        return done();
    };
    auto names = [&] {
        // A set removes repeats, so an event stored twice counts as one here.
        std::set<std::string> out;
        for (auto& row : Received(server, "stats")) out.insert(row["message"].get<std::string>());
        return out;
    };
    ASSERT_TRUE(runUntil([&] {
        auto n = names();
        // Seeing the events on the server is not enough: the send loop must also have stopped
        // before the queue is checked for being empty.
        return n.count("Won") && n.count("GameComplete_1") && !zendro->SendLoopIsActive();
    }));
    auto n = names();
    for (auto expected : {"Session_Start", "SessionStart_1", "Won", "GameComplete_1"}) EXPECT_TRUE(n.count(expected)) << expected;
    for (auto& row : Received(server, "stats")) {
        if (row["message"] != "Won") continue;
        EXPECT_EQ(row["session_id"], 1);
        // The seed 42 given to OnGameWon arrives as text, not as a number.
        EXPECT_EQ(row["body"]["payload"]["deck_seed"], "42");
        EXPECT_EQ(row["body"]["app_version"], "3.1.4");
        EXPECT_EQ(row["body"]["type"], "0");
    }
    EXPECT_TRUE(zendro->Queue().Events().empty());
    // The events must be gone from the file-backed queue too, not just from the list in memory.
    EXPECT_EQ(zendro->Queue().binaryQueue->ElementCount(), 0);

    // The attribution SDK knows the user the analytics server named.
    auto sessions = Received(server, "sessions");
    // The first row is indexed below, so an empty answer has to stop the test here.
    ASSERT_FALSE(sessions.empty());
    // The user id may reach the SDK some frames after the events, so it gets a wait of its own.
    ASSERT_TRUE(runUntil([&] { return attributionSdk->CustomerUserId().has_value(); }));
    EXPECT_EQ(*attributionSdk->CustomerUserId(), sessions[0]["user_id"]);

    // Both SDK stand-ins got the events after their hold.
    ASSERT_TRUE(runUntil([&] { return realTime > 16; }));
    std::ifstream appLog(folder.Path() / AppAnalyticsSdk::LogFileName);
    std::string all((std::istreambuf_iterator<char>(appLog)), std::istreambuf_iterator<char>());
    // The log is searched as plain text, so the match depends on the name being written without a
    // space after the colon.
    EXPECT_NE(all.find(R"("name":"Won")"), std::string::npos);
    EXPECT_NE(all.find(R"("name":"GameComplete_1")"), std::string::npos);
}

}  // namespace solitaire
