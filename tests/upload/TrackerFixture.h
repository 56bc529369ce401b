/*
 * Builds a tracker, its remote configuration and, on request, a game server connection around one
 * recording test server, with a set clock and a scheduler of its own. A test first changes device,
 * store, remoteDefaults or the server's answers as needed, calls UseGameServer if it wants that
 * path, then Make, and after that logs events and reads the uploads through Batches. The built
 * objects are given pointers to the fixture's members, so TearDown destroys them before those
 * members go.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "analytics/ZendroAnalyticsTracker.h"
#include "platform/DateTime.h"
#include "services/GameServerConnection.h"
#include "services/IdfaHelper.h"
#include "services/RemoteConfig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TaskRunner.h"
#include "tests/support/TestServer.h"

namespace solitaire {

// A tracker against a local server, with its own data folder, settings and scheduler.
class TrackerFixture : public ::testing::Test {
protected:
    TestServer server;
    MemorySettingsStore store;
    services::DeviceInfo device;
    std::filesystem::path folder;
    TimePoint now = DateTime::FromUtc(2026, 12, 23, 9, 30, 0);
    std::string remoteDefaults = "{}";
    std::unique_ptr<gameserver::GameServerConnection> connection;
    std::unique_ptr<services::RemoteConfig> remoteConfig;
    std::unique_ptr<analytics::ZendroAnalyticsTracker> tracker;
    rt::Scheduler scheduler;

    void SetUp() override {
        services::IDFAHelper::ResetForTesting();
        DateTime::SetNowForTesting(now);
        folder = std::filesystem::temp_directory_path() /
                 ("upload-test-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        device.appVersion = "3.1.0";
        device.deviceId = "dev-9";
        device.deviceModel = "iPhone13,4";
        device.operatingSystem = "iOS 17.1";
        device.systemLanguage = "German";
        device.screenWidth = 1284;
        device.screenHeight = 2778;
        // Comes back as session_id 3 in the uploaded event records.
        store.SetInt("SessionNumber", 3);
        // These default answers accept everything; a test that needs failures calls Respond again
        // with its own handler.
        server.Respond([](const RecordedRequest& r) {
            if (r.path == "/api/sessions.json") return Reply{200, R"({"orv_user_id":"user-77"})"};
            return Reply{200, "{}"};
        });
    }
    // The tracker is given a pointer to remoteConfig and can ask for the connection, so it goes
    // first. Without these resets the scheduler, declared last, would be destroyed before the
    // objects set up with its address.
    void TearDown() override {
        tracker.reset();
        remoteConfig.reset();
        connection.reset();
        DateTime::SetNowForTesting(std::nullopt);
        std::filesystem::remove_all(folder);
    }

    analytics::ZendroAnalyticsTracker& Make(bool emulateNoInternet = false, bool debugLogs = false) {
        // The old tracker must be gone before remoteConfig is replaced, since it was given its
        // address, and before a new one uses the same folder. Folder and store are kept, so a
        // second Make acts as a restart. References from an earlier Make become invalid.
        tracker.reset();
        services::RemoteConfig::Environment rcEnv;
        rcEnv.loadDefaults = [this] { return std::optional<std::string>(remoteDefaults); };
        rcEnv.settings = &store;
        rcEnv.scheduler = &scheduler;
        // Looked up at each call, so it gives null until UseGameServer has run.
        rcEnv.gameServer = [this] { return connection.get(); };
        remoteConfig = std::make_unique<services::RemoteConfig>(rcEnv);
        analytics::ZendroAnalyticsTracker::Options options;
        options.ServerUrl = server.Url();
        options.AppId = "app-x";
        options.EnableDebugLogs = debugLogs;
        options.EmulateNoInternet = emulateNoInternet;
        options.queue.dataFolder = folder;
        options.settings = &store;
        options.device = &device;
        options.scheduler = &scheduler;
        options.gameServer = [this] { return connection.get(); };
        options.remoteConfig = remoteConfig.get();
        tracker = std::make_unique<analytics::ZendroAnalyticsTracker>(options);
        return *tracker;
    }

    void UseGameServer() {
        gameserver::GameServerConnection::Options options;
        options.config.productionUrl = server.Url();
        options.useGameServer = true;
        options.settings = &store;
        options.device = &device;
        options.scheduler = &scheduler;
        connection = std::make_unique<gameserver::GameServerConnection>(options);
    }

    void Log(const std::string& name, std::optional<analytics::Payload> payload = std::nullopt) {
        analytics::Event e;
        e.Name = name;
        e.Payload = std::move(payload);
        tracker->LogEvent(e, std::nullopt);
    }

    // The records of every stats upload, in order.
    std::vector<nlohmann::json> Batches(const std::string& path = "/api/stats.json") const {
        std::vector<nlohmann::json> batches;
        for (auto& r : server.Requests())
            if (r.path == path) batches.push_back(nlohmann::json::parse(r.body));
        return batches;
    }
};

}  // namespace solitaire
