// The services as the application starts them, against the local back end.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "analytics/MakerServices.h"
#include "services/IdfaHelper.h"
#include "services/SimpleStorage.h"
#include "tests/support/TaskRunner.h"
#include "tests/support/DevServerProcess.h"

namespace solitaire {

namespace fs = std::filesystem;
using namespace services;
using namespace analytics;

namespace {

// Each test starts with an empty data folder, in-memory settings and its own back end, so no file
// or stored token carries over from the test before. Two remote configurations exist:
// RemoteConfig.json in the config folder holds the defaults, served.json is what the back end
// hands out. Their keys do not overlap, so a value read back tells which of the two it came from.
class MakerServicesDevServerTest : public ::testing::Test {
protected:
    std::unique_ptr<DevServerProcess> devserver;
    fs::path data, config;
    std::unique_ptr<httplib::Client> control;

    void SetUp() override {
        IDFAHelper::ResetForTesting();
        Settings::Install(std::make_shared<MemorySettingsStore>());
        data = fs::temp_directory_path() / ("maker-services-" + std::to_string(getpid()));
        fs::remove_all(data);
        config = data / "config";
        fs::create_directories(config);
        // The temporary stream closes at the end of its statement, so the file is complete before
        // the services or the back end can read it.
        std::ofstream(config / "RemoteConfig.json") << R"({"analytics_batching_delay":500,"from_defaults":"yes"})";
        std::ofstream(data / "served.json") << R"({"served_value":5})";
        devserver = std::make_unique<DevServerProcess>(std::vector<std::string>{"--remote-config", (data / "served.json").string()});
        control = std::make_unique<httplib::Client>("127.0.0.1", devserver->Port());
    }
    void TearDown() override { fs::remove_all(data); }

    nlohmann::json Received(const std::string& table) {
        auto res = control->Get(("/control/received/" + table).c_str());
        // No answer counts as an empty table, so a wait that polls through here just tries again
        // on its next round.
        return res ? nlohmann::json::parse(res->body) : nlohmann::json::array();
    }
    bool Has(const std::string& table, const std::string& key, const std::string& value) {
        // Rows without the key are skipped before the comparison, and one match is enough: a
        // record that arrived twice still counts as present.
        for (auto& row : Received(table))
            if (row.contains(key) && row[key] == value) return true;
        return false;
    }
    void Log(ZendroAnalyticsTracker& tracker, const std::string& name) {
        analytics::Event e;
        e.Name = name;
        e.Payload = Payload{{"k", "v"}};
        tracker.LogEvent(e, std::nullopt);
    }
};

TEST_F(MakerServicesDevServerTest, AnalyticsServerModeOpensASessionUploadsAndFetches) {
    auto services = MakerServices::Create(
        ServicesConfig::Parse(R"({"analytics":{"serverUrl":")" + devserver->BaseUrl() + R"(","appId":"solitaire-test"}})"),
        data, config);
    auto& scheduler = rt::Scheduler::Instance();
    services->Tracker().Initialize();
    // Logged before Start, so the record has to wait in the queue until the services run.
    Log(services->Tracker(), "App_First_Open");
    services->Start();
    // The checks run from cheap to costly: Has makes an HTTP call, and the short circuit leaves it
    // out while the send loop or the fetch is still busy. RemoteConfigFetched is not logged by
    // this test; it must have been recorded by the services and uploaded as well.
    ASSERT_TRUE(RunUntil(scheduler, [&] {
        return !services->Tracker().SendLoopIsActive() && !services->Config().FetchInProgress() &&
               Has("stats", "message", "RemoteConfigFetched");
    }));
    EXPECT_TRUE(services->Tracker().UserId().has_value());
    EXPECT_EQ(Received("sessions").size(), 1u);
    EXPECT_TRUE(Has("stats", "message", "App_First_Open"));
    // The served value and the default are both readable, so the fetched document is laid over the
    // defaults and does not replace them. The delay of 500 below also comes from the defaults, as
    // served.json does not name it.
    EXPECT_EQ(services->Config().GetIntWithExplicitDefaultValue("served_value", 0), 5);
    EXPECT_EQ(services->Config().GetStringWithExplicitDefaultValue("from_defaults", ""), "yes");
    EXPECT_EQ(services->Tracker().BatchingDelay(), 500);
    // Only the fetched document is stored, without the defaults merged in.
    EXPECT_EQ(SimpleStorage::Instance().Load<std::optional<nlohmann::json>>("ORVAnalytics/remote_config", std::nullopt),
              nlohmann::json::parse(R"({"served_value":5})"));
    EXPECT_EQ(services->Tracker().Queue().binaryQueue->ElementCount(), 0);
    services.reset();
    scheduler.StopAll();
}

TEST_F(MakerServicesDevServerTest, GameServerModeInstallsInitsAndLogsEvents) {
    auto services = MakerServices::Create(
        ServicesConfig::Parse(R"({"analytics":{"serverUrl":")" + devserver->BaseUrl() +
                              R"("},"gameServer":{"useGameServer":true,"appId":"solitaire-test","productionUrl":")" +
                              devserver->BaseUrl() + R"("}})"),
        data, config);
    auto& scheduler = rt::Scheduler::Instance();
    services->Tracker().Initialize();
    Log(services->Tracker(), "Session_Start");
    services->Tracker().SetUserProperty("ignored", "with the game server");
    services->Start();
    ASSERT_TRUE(RunUntil(scheduler, [&] {
        return services->GameServerConnection().InitCallSucceeded() && !services->Tracker().SendLoopIsActive();
    }));
    EXPECT_EQ(Received("installs").size(), 1u);
    EXPECT_EQ(Received("inits").size(), 1u);
    // In this mode the install and init calls take the place of the analytics session.
    EXPECT_TRUE(Received("sessions").empty());
    EXPECT_TRUE(Has("stats", "message", "Session_Start"));
    EXPECT_FALSE(Settings::Instance().GetString("ORV_GameServer_Token").empty());
    EXPECT_TRUE(services->Config().ConfigFetched()->IsFinished());

    // Tokens revoked on the server: the next init is refused with 2000, the token is replaced.
    std::string oldToken = Settings::Instance().GetString("ORV_GameServer_Token");
    control->Post("/control/invalidate-tokens", "{}", "application/json");
    // The shifted clock stays in force while the scheduler runs the new init, and is taken back
    // right after the wait.
    DateTime::SetNowForTesting(DateTime::Now() + std::chrono::minutes(3));
    services->OnApplicationResumed();
    // The first init had already succeeded, so this wait relies on the resume starting a new init
    // and clearing that result.
    ASSERT_TRUE(RunUntil(scheduler, [&] { return services->GameServerConnection().InitCallSucceeded(); }));
    DateTime::SetNowForTesting(std::nullopt);
    size_t installCalls = 0;
    // Each comparison adds 0 or 1. The sum is 2: the install at the start, and the one that
    // fetched a new token after the refusal.
    for (auto& row : Received("requests")) installCalls += row["path"] == "/api/v1/install";
    EXPECT_EQ(installCalls, 2u);
    EXPECT_NE(Settings::Instance().GetString("ORV_GameServer_Token"), oldToken);
    services.reset();
    scheduler.StopAll();
}

TEST_F(MakerServicesDevServerTest, ShippedConfigurationMakesNoTraffic) {
    const char* source = std::getenv("SOLITAIRE_SOURCE_DIR");
    ASSERT_TRUE(source);
    fs::path shipped = fs::path(source) / "config";
    auto services = MakerServices::Create(ServicesConfig::Load((shipped / "services.json").string()), data, shipped);
    auto& scheduler = rt::Scheduler::Instance();
    services->Tracker().Initialize();
    Log(services->Tracker(), "App_Start_Time");
    services->Start();
    bool traffic = false;
    // With the shipped delay of 15000 ms, 200 s cover more than thirteen batching delays, time
    // enough for a timed upload to show itself. The flag is gathered after each tick, because a
    // request could be over by the end of the loop.
    for (int frame = 0; frame < 2000; ++frame) {  // 200 s of frames
        scheduler.Tick(0.1, 0.1);
        traffic = traffic || network::HttpTransport::Instance().InFlight() > 0;
    }
    EXPECT_FALSE(traffic);
    EXPECT_EQ(services->Tracker().Queue().Events().size(), 1u);  // kept for a build with a server
    EXPECT_EQ(services->Config().GetIntWithExplicitDefaultValue("analytics_batching_delay", 0), 15000);
    EXPECT_TRUE(Received("requests").empty());
    services.reset();
    scheduler.StopAll();
}

}  // namespace

}  // namespace solitaire
