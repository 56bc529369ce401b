#include <gtest/gtest.h>

#include <atomic>

#include "tests/support/LogCapture.h"
#include "tests/support/TaskRunner.h"
#include "tests/support/TestServer.h"
#include "platform/DateTime.h"
#include "services/AnalyticsBackend.h"
#include "services/GameServerConnection.h"
#include "services/IdfaHelper.h"
#include "services/RemoteConfig.h"
#include "tests/support/NestedJson.h"

namespace solitaire {

using namespace services;
using nlohmann::json;

namespace {

// Stands in for the analytics tracker: its session opens at once, events are kept.
struct FakeAnalytics : IAnalyticsBackend {
    explicit FakeAnalytics(std::string url) : client(url, false) {}
    rt::Task<bool> CreateSession() override {
        ++sessions;
        co_return true;
    }
    network::HttpServiceClient& AnalyticsClient() override { return client; }
    void RecordEvent(const std::string& name, const std::map<std::string, std::string>& payload) override {
        events.push_back({name, payload});
    }
    network::HttpServiceClient client;
    int sessions = 0;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
};

class RemoteConfigTest : public ::testing::Test {
protected:
    TestServer server;
    MemorySettingsStore store;
    std::optional<std::string> defaults = R"({"a":1,"b":2})";
    std::optional<json> stored;
    int saves = 0;
    FakeAnalytics analytics{server.Url()};
    std::unique_ptr<gameserver::GameServerConnection> connection;
    TimePoint now = DateTime::FromUtc(2026, 12, 23, 12, 0, 0);
    rt::Scheduler scheduler;
    std::unique_ptr<RemoteConfig> config;

    void SetUp() override { DateTime::SetNowForTesting(now); }
    void TearDown() override {
        config.reset();
        DateTime::SetNowForTesting(std::nullopt);
    }

    RemoteConfig& Make() {
        config.reset();
        RemoteConfig::Environment env;
        env.loadDefaults = [this] { return defaults; };
        env.loadStored = [this] { return stored; };
        env.saveStored = [this](const json& map) {
            stored = map;
            ++saves;
        };
        env.settings = &store;
        env.scheduler = &scheduler;
        env.gameServer = [this] { return connection.get(); };
        env.analytics = [this] { return &analytics; };
        config = std::make_unique<RemoteConfig>(env);
        return *config;
    }

    void Serve(int status, std::string body) {
        server.Respond([=](const RecordedRequest&) { return Reply{status, body}; });
    }
    // The replies in turn, the last one from then on (the server answers on its own thread).
    void ServeInTurn(std::vector<Reply> replies) {
        auto next = std::make_shared<std::atomic<size_t>>(0);
        server.Respond([replies = std::move(replies), next](const RecordedRequest&) {
            return replies[std::min(next->fetch_add(1), replies.size() - 1)];
        });
    }
};

TEST_F(RemoteConfigTest, LayersMergeKeyByKeyAndPersist) {
    stored = json::parse(R"({"b":3})");
    Serve(200, R"({"config":{"c":4}})");
    auto& rc = Make();
    EXPECT_EQ(rc.GetIntWithExplicitDefaultValue("a", 0), 1);
    EXPECT_EQ(rc.GetIntWithExplicitDefaultValue("b", 0), 3);
    rc.FetchRemoteConfig();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !rc.FetchInProgress(); }));
    EXPECT_EQ(rc.GetIntWithExplicitDefaultValue("a", 0), 1);
    EXPECT_EQ(rc.GetIntWithExplicitDefaultValue("b", 0), 3);
    EXPECT_EQ(rc.GetIntWithExplicitDefaultValue("c", 0), 4);
    EXPECT_EQ(*stored, json::parse(R"({"c":4})"));
    EXPECT_EQ(store.GetString(RemoteConfig::LastFetchedPrefsKey), DateTime::ToRoundTrip(now));

    auto& restarted = Make();  // a new run, before any fetch
    EXPECT_EQ(restarted.GetIntWithExplicitDefaultValue("a", 0), 1);
    EXPECT_EQ(restarted.GetIntWithExplicitDefaultValue("b", 0), 2);
    EXPECT_EQ(restarted.GetIntWithExplicitDefaultValue("c", 0), 4);
}

TEST_F(RemoteConfigTest, ReadersConvertOrFallBack) {
    defaults = R"({"i_text":"12","i_bad":"abc","i_frac":2.5,"i_frac2":3.5,"i_big":3000000000,"i_neg":"-7",
                   "f":1.5,"f_int":3,"f_text":"2.25","f_huge":1e300,"b_zero":0,"b_num":2.0,"b_text":"TRUE",
                   "b_text2":"False","b_other":"yes","s":"text","s_num":5,"nested":{"x":[1,2]},"nul":null,"t":true})";
    auto& rc = Make();
    struct IntCase { const char* key; int expected; };
    for (auto [key, expected] : {IntCase{"i_text", 12}, {"i_bad", 7}, {"missing", 7}, {"i_frac", 2}, {"i_frac2", 4},
                                 {"i_big", 7}, {"i_neg", -7}, {"f", 2}, {"s", 7}, {"t", 7}, {"nul", 7}, {"nested", 7}})
        EXPECT_EQ(rc.GetIntWithExplicitDefaultValue(key, 7), expected) << key;
    EXPECT_FLOAT_EQ(rc.GetFloatWithExplicitDefaultValue("f", 0), 1.5f);
    EXPECT_FLOAT_EQ(rc.GetFloatWithExplicitDefaultValue("f_int", 0), 3.0f);
    EXPECT_FLOAT_EQ(rc.GetFloatWithExplicitDefaultValue("f_text", 0), 2.25f);
    EXPECT_FLOAT_EQ(rc.GetFloatWithExplicitDefaultValue("f_huge", 9), 9.0f);
    EXPECT_FLOAT_EQ(rc.GetFloatWithExplicitDefaultValue("s", 9), 9.0f);
    EXPECT_FALSE(rc.GetBoolWithExplicitDefaultValue("b_zero", true));
    EXPECT_TRUE(rc.GetBoolWithExplicitDefaultValue("b_num", false));
    EXPECT_TRUE(rc.GetBoolWithExplicitDefaultValue("b_text", false));
    EXPECT_FALSE(rc.GetBoolWithExplicitDefaultValue("b_text2", true));
    EXPECT_TRUE(rc.GetBoolWithExplicitDefaultValue("b_other", true));
    EXPECT_FALSE(rc.GetBoolWithExplicitDefaultValue("b_other", false));
    EXPECT_TRUE(rc.GetBoolWithExplicitDefaultValue("t", false));
    EXPECT_EQ(rc.GetStringWithExplicitDefaultValue("s", "d"), "text");
    EXPECT_EQ(rc.GetStringWithExplicitDefaultValue("s_num", "d"), "d");
    EXPECT_EQ(rc.GetStringWithExplicitDefaultValue("missing", "d"), "d");
}

TEST_F(RemoteConfigTest, DamagedLayersAreIgnored) {
    for (std::optional<std::string> text : {std::optional<std::string>("{broken"), std::optional<std::string>("[1]"),
                                            std::optional<std::string>()}) {
        defaults = text;
        stored = json::parse("[1,2]");
        auto& rc = Make();
        EXPECT_EQ(rc.GetIntWithExplicitDefaultValue("a", 5), 5);
        EXPECT_TRUE(rc.Values().empty());
    }
}

TEST_F(RemoteConfigTest, DefaultsNestedDeeperThanTheLimitAreIgnored) {
    struct Case {
        size_t depth;
        bool read;
    };
    for (auto c : {Case{64, true}, Case{65, false}, Case{200000, false}}) {
        defaults = R"({"a":1,"deep":)" + NestedArrays(c.depth - 1) + "}";
        stored.reset();
        LogCapture log;
        auto& rc = Make();
        EXPECT_EQ(rc.GetIntWithExplicitDefaultValue("a", 5), c.read ? 1 : 5) << c.depth;
        EXPECT_EQ(log.Contains("built-in defaults unreadable"), !c.read) << c.depth;
    }
}

TEST_F(RemoteConfigTest, AFetchedAnswerNestedTooDeepIsAFailedAttempt) {
    ServeInTurn({{200, R"({"config":{"x":)" + NestedArrays(200000) + "}}"}, {200, R"({"config":{"x":2}})"}});
    auto& rc = Make();
    rc.FetchRemoteConfig();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !rc.FetchInProgress(); }));
    EXPECT_EQ(server.Count("/api/remote_config"), 2u);
    EXPECT_EQ(rc.GetIntWithExplicitDefaultValue("x", 0), 2);
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].second.at("count"), "1");
}

TEST_F(RemoteConfigTest, FailedFetchRetriesEveryTwentySecondsAndRecordsTheEvent) {
    ServeInTurn({{500, "{}"}, {200, "{}"}, {200, "garbage"}, {404, R"({"config":{"x":1}})"}, {200, R"({"config":{"x":2}})"}});
    auto& rc = Make();
    rc.FetchRemoteConfig();
    rc.FetchRemoteConfig();  // already running: no second loop
    RunFor(scheduler, 19.5);
    EXPECT_EQ(server.Count("/api/remote_config"), 1u);
    RunFor(scheduler, 1);
    EXPECT_EQ(server.Count("/api/remote_config"), 2u);
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !rc.FetchInProgress(); }));
    EXPECT_EQ(server.Count("/api/remote_config"), 5u);
    EXPECT_EQ(rc.GetIntWithExplicitDefaultValue("x", 0), 2);
    ASSERT_TRUE(rc.ConfigFetched() && rc.ConfigFetched()->IsFinished());
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].first, "RemoteConfigFetched");
    EXPECT_EQ(analytics.events[0].second.at("count"), "4");
    // Four waits of 20 s; the frames around each exchange add a little.
    int time = std::stoi(analytics.events[0].second.at("time"));
    int fetchTime = std::stoi(analytics.events[0].second.at("fetch_time"));
    EXPECT_GE(time, 80000);
    EXPECT_LT(time, 85000);
    EXPECT_LT(fetchTime, 2000);
    EXPECT_EQ(analytics.sessions, 5);
    auto requests = server.Requests();
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(RemoteConfigTest, ResumeFetchesAgainOnlyAfterTheCooldown) {
    Serve(200, R"({"config":{"k":1}})");
    auto& rc = Make();
    rc.Start();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !rc.FetchInProgress(); }));
    EXPECT_EQ(server.Count("/api/remote_config"), 1u);
    DateTime::SetNowForTesting(now + std::chrono::minutes(3));
    rc.OnApplicationResumed();
    RunFor(scheduler, 5);
    EXPECT_EQ(server.Count("/api/remote_config"), 1u);
    DateTime::SetNowForTesting(now + std::chrono::minutes(6));
    rc.OnApplicationResumed();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !rc.FetchInProgress(); }));
    EXPECT_EQ(server.Count("/api/remote_config"), 2u);
}

TEST_F(RemoteConfigTest, ALastFetchInTheFutureCountsAsNow) {
    Serve(200, R"({"config":{"k":1}})");
    auto& rc = Make();
    rc.Start();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !rc.FetchInProgress(); }));
    // The clock is set back a day: the cool-down runs from the first resume after, not for a day.
    DateTime::SetNowForTesting(now - std::chrono::hours(24));
    rc.OnApplicationResumed();
    RunFor(scheduler, 5);
    EXPECT_EQ(server.Count("/api/remote_config"), 1u);
    DateTime::SetNowForTesting(now - std::chrono::hours(24) + std::chrono::minutes(6));
    rc.OnApplicationResumed();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !rc.FetchInProgress(); }));
    EXPECT_EQ(server.Count("/api/remote_config"), 2u);
}

TEST_F(RemoteConfigTest, TimingsOutsideTheirRangeAreRefusedWithKeyAndRange) {
    struct Case {
        nlohmann::json value;
        float read;
    };
    const Case cases[] = {{0, 20}, {-5, 20}, {1e20, 20}, {4294967301.0, 20}, {"7.5", 7.5f}, {3600, 3600}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        Serve(200, "{}");
        auto& rc = Make();
        rc.Initialize();
        rc.ApplyFetchedValues(nlohmann::json{{"ads_interstitial_retry_timeout", c.value}});
        LogCapture log;
        EXPECT_FLOAT_EQ(rc.GetFloatInRange("ads_interstitial_retry_timeout", 20, 1, 3600, "seconds"), c.read);
        EXPECT_FLOAT_EQ(rc.GetFloatInRange("ads_interstitial_retry_timeout", 20, 1, 3600, "seconds"), c.read);
        const bool refused = c.read == 20;
        EXPECT_EQ(log.Count("ads_interstitial_retry_timeout"), refused ? 1u : 0u) << "logged once";
        if (refused) {
            EXPECT_TRUE(log.Contains("between 1 and 3600 seconds"));
        }
    }
    auto& rc = Make();
    rc.Initialize();
    rc.ApplyFetchedValues(nlohmann::json{{"analytics_batching_delay", 4294967396LL}});
    EXPECT_EQ(rc.GetIntInRange("analytics_batching_delay", 15000, 100, 600000, "milliseconds"), 15000) << "not wrapped to 100";
}

TEST_F(RemoteConfigTest, GameServerModeTakesTheInitAnswer) {
    IDFAHelper::ResetForTesting();
    DeviceInfo device;
    store.SetString("ORV_GameServer_Token", "t");
    gameserver::GameServerConnection::Options options;
    options.config.productionUrl = server.Url();
    options.useGameServer = true;
    options.settings = &store;
    options.device = &device;
    options.scheduler = &scheduler;
    connection = std::make_unique<gameserver::GameServerConnection>(options);
    Serve(200, R"({"settings":{"a":10,"z":"zz"}})");

    auto& rc = Make();
    rc.Start();  // subscribes; fetches nothing itself
    ASSERT_TRUE(rc.ConfigFetched());
    EXPECT_FALSE(rc.ConfigFetched()->IsFinished());
    connection->Start();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return connection->InitCallSucceeded(); }));
    EXPECT_EQ(server.Count("/api/remote_config"), 0u);
    EXPECT_EQ(rc.GetIntWithExplicitDefaultValue("a", 0), 10);
    EXPECT_EQ(rc.GetStringWithExplicitDefaultValue("z", ""), "zz");
    EXPECT_TRUE(rc.ConfigFetched()->IsFinished());
    EXPECT_EQ(*stored, json::parse(R"({"a":10,"z":"zz"})"));

    // An answer without settings keeps this run's values and stores a null map.
    Serve(200, R"({"debug":{"enabled":true}})");
    DateTime::SetNowForTesting(now + std::chrono::minutes(10));
    connection->OnApplicationResumed();
    rc.OnApplicationResumed();
    RunFor(scheduler, 5);
    EXPECT_EQ(server.Count("/api/v1/init"), 2u);
    EXPECT_EQ(server.Count("/api/remote_config"), 0u);
    EXPECT_EQ(rc.GetIntWithExplicitDefaultValue("a", 0), 10);
    EXPECT_TRUE(stored->is_null());
    config.reset();
    connection.reset();
}

TEST_F(RemoteConfigTest, StorageFailureStillAppliesTheValues) {
    LogCapture log;
    Serve(200, R"({"config":{"q":1}})");
    auto& rc = Make();
    RemoteConfig::Environment env;
    env.loadDefaults = [] { return std::optional<std::string>("{}"); };
    env.saveStored = [](const json&) { throw std::runtime_error("disk full"); };
    env.settings = &store;
    env.scheduler = &scheduler;
    env.gameServer = [] { return nullptr; };
    env.analytics = [this] { return &analytics; };
    config = std::make_unique<RemoteConfig>(env);
    (void)rc;
    config->FetchRemoteConfig();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !config->FetchInProgress(); }));
    EXPECT_EQ(config->GetIntWithExplicitDefaultValue("q", 0), 1);
    EXPECT_TRUE(log.Contains("disk full"));
}

}  // namespace

}  // namespace solitaire
