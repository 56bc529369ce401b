// The game program, headless, starts the maker's services: against the local back end it opens
// an analytics session (or installs and inits on the game server), uploads its start-up events
// and fetches remote configuration; with the shipped configuration it makes no traffic.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "services/RemoteConfig.h"
#include "services/SimpleStorage.h"
#include "tests/appservices/GameProgram.h"
#include "tests/support/NestedJson.h"

namespace solitaire {

namespace fs = std::filesystem;

namespace {

class GameAgainstDevServer : public ::testing::Test {
protected:
    fs::path work;
    // Lies inside the work folder, so removing that one folder clears both.
    fs::path data;
    // Stays null in tests that need no server. Server and client are released with the fixture,
    // after TearDown, and the client goes first because it is declared last.
    std::unique_ptr<DevServerProcess> devserver;
    std::unique_ptr<httplib::Client> control;

    void SetUp() override {
        // Process number and test name together keep tests that run at the same time out of each
        // other's folders.
        work = fs::temp_directory_path() /
               ("appservices-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        data = work / "data";
        fs::create_directories(data);
    }
    void TearDown() override { fs::remove_all(work); }

    void StartDevServer() {
        std::ofstream(work / "served.json") << R"({"served_value":5,"analytics_batching_delay":250})";
        devserver = std::make_unique<DevServerProcess>(
            std::vector<std::string>{"--remote-config", (work / "served.json").string()});
        control = std::make_unique<httplib::Client>("127.0.0.1", devserver->Port());
    }
    // A remote configuration kept from an earlier run, so the first upload waits a quarter
    // second instead of the shipped fifteen.
    void StoreEarlierRemoteConfig() {
        SimpleStorage& storage = SimpleStorage::Instance();
        storage.SetPersistentDataPath(data);
        storage.SaveJson(services::RemoteConfig::SimpleStorageKey,
                         nlohmann::ordered_json::parse(R"({"analytics_batching_delay":250})"));
    }
    fs::path WriteConfig(const std::string& json) {
        fs::path file = work / "services.json";
        std::ofstream(file) << json;
        return file;
    }
    nlohmann::json Received(const std::string& table) {
        auto res = control->Get(("/control/received/" + table).c_str());
        if (!res || res->status != 200) return nlohmann::json::array();
        return nlohmann::json::parse(res->body);
    }
    std::multiset<std::string> Column(const std::string& table, const std::string& key) {
        std::multiset<std::string> values;
        for (auto& row : Received(table))
            if (row.contains(key) && row[key].is_string()) values.insert(row[key].get<std::string>());
        return values;
    }
    nlohmann::json StoredRemoteConfig() {
        SimpleStorage& storage = SimpleStorage::Instance();
        storage.SetPersistentDataPath(data);
        auto stored = storage.Load<std::optional<nlohmann::json>>(services::RemoteConfig::SimpleStorageKey, std::nullopt);
        return stored ? *stored : nlohmann::json();
    }
    GameRun Run(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--data-dir", data.string(), "--seed", "7"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunGame(work, script, args);
    }
    // The game plays on until the server and the data folder show `arrived` (asked every 20 ms),
    // then ends as a phone may end it, at any moment: how long the traffic takes is the machine's
    // business, and a loaded one takes longer.
    void RunUntil(const std::function<bool()>& arrived, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--data-dir", data.string(), "--seed", "7"};
        args.insert(args.end(), extra.begin(), extra.end());
        bool reached = false;
        GameRun run = RunGame(work, "idle 600\nquit\n", args, 120, [&] { return reached = arrived(); });
        ASSERT_TRUE(reached) << "not everything arrived before the time limit\n" << run.out << run.err;
    }
    bool SentEvery(const std::vector<std::string>& names) {
        auto messages = Column("stats", "message");
        return std::all_of(names.begin(), names.end(), [&](const std::string& name) { return messages.count(name) > 0; });
    }
    bool StoredKey(const std::string& key) {
        auto stored = nlohmann::json::parse(testsupport::ReadFile(data / "settings.json"), nullptr, false);
        return stored.is_object() && stored.contains(key);
    }
};

// What the first start of the game reports, whatever the server.
const std::vector<std::string> StartupEvents = {"App_Start_Time_First", "App_First_Open", "Session_Start"};
const nlohmann::json ServedConfig = nlohmann::json::parse(R"({"served_value":5,"analytics_batching_delay":250})");

TEST_F(GameAgainstDevServer, AnalyticsServerOpensASessionUploadsStartupEventsAndFetchesConfig) {
    StartDevServer();
    StoreEarlierRemoteConfig();
    fs::path config = WriteConfig(R"({"analytics":{"serverUrl":")" + devserver->BaseUrl() +
                                  R"(","appId":"solitaire-test"}})");
    auto startupSent = StartupEvents;
    startupSent.push_back("RemoteConfigFetched");
    RunUntil([&] { return SentEvery(startupSent) && StoredRemoteConfig() == ServedConfig; }, {"--config", config.string()});

    auto sessions = Received("sessions");
    ASSERT_EQ(sessions.size(), 1u);
    nlohmann::json session = sessions[0]["body"];
    if (session.is_string()) session = nlohmann::json::parse(session.get<std::string>());
    EXPECT_EQ(session["app_id"], "solitaire-test");
    EXPECT_EQ(session["app_version"], "1.0.0");

    auto messages = Column("stats", "message");
    for (const std::string& name : StartupEvents) EXPECT_EQ(messages.count(name), 1u) << name;
    EXPECT_EQ(messages.count("RemoteConfigFetched"), 1u);

    std::multiset<std::string> paths = Column("requests", "path");
    EXPECT_EQ(paths.count("/api/remote_config"), 1u);
    EXPECT_EQ(paths.count("/api/v1/install"), 0u);  // the game server is not in use
    EXPECT_EQ(StoredRemoteConfig(), ServedConfig);
}

TEST_F(GameAgainstDevServer, GameServerInstallsInitsAndLogsStartupEvents) {
    StartDevServer();
    StoreEarlierRemoteConfig();
    fs::path config = WriteConfig(R"({"analytics":{"serverUrl":")" + devserver->BaseUrl() +
                                  R"(","appId":"solitaire-test"},"gameServer":{"useGameServer":true,)"
                                  R"("appId":"solitaire-test","productionUrl":")" +
                                  devserver->BaseUrl() + R"("}})");
    RunUntil([&] { return SentEvery(StartupEvents) && !Received("inits").empty() && StoredKey("ORV_GameServer_Token"); },
             {"--config", config.string()});

    EXPECT_EQ(Received("installs").size(), 1u);
    EXPECT_EQ(Received("inits").size(), 1u);
    EXPECT_TRUE(Received("sessions").empty());  // events go to the game server instead
    auto messages = Column("stats", "message");
    for (const std::string& name : StartupEvents) EXPECT_EQ(messages.count(name), 1u) << name;
    EXPECT_EQ(Column("requests", "path").count("/api/v1/events/log") > 0, true);

    // The token is kept for the next start, which inits again without a second install.
    RunUntil([&] { return Received("inits").size() >= 2; }, {"--config", config.string()});
    EXPECT_EQ(Received("installs").size(), 1u);
    EXPECT_EQ(Received("inits").size(), 2u);
}

TEST_F(GameAgainstDevServer, ShippedConfigurationMakesNoTrafficAndNoError) {
    // No --config: the build's config/services.json, which names no server.
    GameRun run = Run("idle 0.5\nframes 5\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Both output streams are searched, since a complaint in either one would be seen by the
    // player.
    for (const std::string& text : {run.out, run.err}) {
        EXPECT_EQ(text.find("Error"), std::string::npos) << text;
        EXPECT_EQ(text.find("failed"), std::string::npos) << text;
    }
    // The start-up events wait in the queue file for a build with a server; nothing was fetched.
    EXPECT_TRUE(fs::exists(data / "orv_analytics_binary_queue"));
    // No earlier configuration is stored in this test, so null means that the run itself saved
    // none.
    EXPECT_TRUE(StoredRemoteConfig().is_null());
}

TEST_F(GameAgainstDevServer, MissingConfigurationFileOrAFolderInItsPlaceIsRefused) {
    // A folder can pass a check for existence and fail only when it is read, so it is tried beside
    // the absent file. Both must give the program's own message, without the C++ library's
    // basic_filebuf wording.
    fs::create_directories(work / "folder.json");
    for (const char* name : {"absent.json", "folder.json"}) {
        GameRun run = Run("quit\n", {"--config", (work / name).string()});
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_NE(run.err.find("solitaire: cannot read the configuration file"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("basic_filebuf"), std::string::npos) << run.err;
    }
}

TEST_F(GameAgainstDevServer, AConfigurationNestedTooDeepIsDamagedAndTheGamePlaysOffline) {
    // The brackets are balanced, so the depth alone makes this file unusable. Unlike a missing
    // file, which ends the program with 1, a damaged one lets it play on and exit with 0.
    fs::path config =
        WriteConfig(R"({"analytics":{"serverUrl":"http://127.0.0.1:9","x":)" + NestedArrays(200000) + "}}");
    GameRun run = Run("frames 5\nquit\n", {"--config", config.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE((run.out + run.err).find("is damaged, no server is used"), std::string::npos) << run.err;
}

TEST_F(GameAgainstDevServer, AnInitAnswerNestedTooDeepIsUnreadableNotTheEndOfTheGame) {
    StartDevServer();
    // The server's settings nest 200,000 deep: the answer is refused like a malformed one.
    nlohmann::json rule = {{"path", "/api/v1/init"}, {"count", -1}, {"status", 200},
                           {"body", R"({"settings":{"nested":)" + NestedArrays(200000) + "}}"}};
    // The rule must be in place before the game starts, since init is asked for during start-up.
    // It answers with status 200, so it is the body that gets refused and not the status.
    auto added = control->Post("/control/status", rule.dump(), "application/json");
    ASSERT_TRUE(added && added->status == 200);
    fs::path config = WriteConfig(R"({"gameServer":{"useGameServer":true,"appId":"solitaire-test","productionUrl":")" +
                                  devserver->BaseUrl() + R"("}})");
    // Three seconds are enough for the first try and too short for a second one after the
    // ten-second wait.
    GameRun run = Run("idle 3\nquit\n", {"--config", config.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Answered and unreadable: the next try waits its 10 s, so there was one in this run.
    EXPECT_EQ(Column("requests", "path").count("/api/v1/init"), 1u);
    EXPECT_TRUE(StoredRemoteConfig().is_null());
}

TEST_F(GameAgainstDevServer, IdleArgumentsAreCheckedLikeOtherCommands) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\nidle\n", "script line 2"},
        {"idle soon\n", "script line 1"},
        {"idle 1 2\n", "script line 1"},
        {"frames 1\nidle -1\n", "cannot idle a negative time"},
        {"idle 3601\n", "at most 3600 seconds"},
    };
    for (const Case& c : cases) {
        GameRun run = Run(c.script);
        // A bad script ends the program with 1, and the reason goes to the error stream.
        EXPECT_EQ(run.exitCode, 1) << c.script;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.script << " -> " << run.err;
    }
}

}  // namespace

}  // namespace solitaire
