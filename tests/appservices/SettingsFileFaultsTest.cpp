// The game program when its settings file cannot be written or is lost: it goes on playing and
// says so; the values the servers know it by survive a kill at any moment; a damaged settings
// file costs no analytics records.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "analytics/BinaryQueue.h"
#include "analytics/Stat.h"
#include "services/RemoteConfig.h"
#include "services/SimpleStorage.h"
#include "tests/appservices/GameProgram.h"

namespace solitaire {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A game program left running, for tests that end it with a signal of their own.
testsupport::ChildProcess StartGame(const fs::path& work, const std::string& script, std::vector<std::string> arguments) {
    fs::create_directories(work);
    std::ofstream(work / "script.txt", std::ios::binary) << script;
    std::vector<std::string> args = {testsupport::Program("solitaire").string(), "--headless", "--script",
                                     (work / "script.txt").string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    testsupport::ChildOptions options;
    options.output = work / "killed-run.txt";
    options.errorsToOutput = true;
    return testsupport::ChildProcess(args, options);
}

class SettingsFileFaults : public ::testing::Test {
protected:
    fs::path work, data;
    std::unique_ptr<DevServerProcess> devserver;
    std::unique_ptr<httplib::Client> control;

    void SetUp() override {
        work = fs::temp_directory_path() / ("settings-faults-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        data = work / "data";
        fs::create_directories(data);
    }
    void TearDown() override { fs::remove_all(work); }

    GameRun Run(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--data-dir", data.string(), "--seed", "7"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunGame(work, script, args, 60);
    }
    std::vector<std::string> GameArguments(const fs::path& config) {
        return {"--data-dir", data.string(), "--seed", "7", "--config", config.string()};
    }
    fs::path GameServerConfig() {
        devserver = std::make_unique<DevServerProcess>();
        control = std::make_unique<httplib::Client>("127.0.0.1", devserver->Port());
        // A remote configuration kept from an earlier run: the uploads wait a quarter second.
        SimpleStorage& storage = SimpleStorage::Instance();
        storage.SetPersistentDataPath(data);
        storage.SaveJson(services::RemoteConfig::SimpleStorageKey,
                         nlohmann::ordered_json::parse(R"({"analytics_batching_delay":250})"));
        fs::path file = work / "services.json";
        std::ofstream(file) << R"({"gameServer":{"useGameServer":true,"appId":"solitaire-test","productionUrl":")" +
                                   devserver->BaseUrl() + R"("}})";
        return file;
    }
    nlohmann::json Received(const std::string& table) {
        auto res = control->Get(("/control/received/" + table).c_str());
        if (!res || res->status != 200) return nlohmann::json::array();
        return nlohmann::json::parse(res->body);
    }
    nlohmann::json StoredSettings() { return nlohmann::json::parse(testsupport::ReadFile(data / "settings.json")); }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    std::vector<analytics::Stat> QueuedRecords() {
        analytics::BinaryQueue queue(true, data);
        queue.Initialize();
        std::vector<analytics::Stat> records;
        queue.ForEach([&](analytics::ByteReader& r) { records.push_back(analytics::Stat::Deserialize(r)); });
        return records;
    }
};

// The text of the object at `path` in the output of the script's "dump".
std::string DumpedText(const std::string& dump, const std::string& path) {
    size_t at = dump.find("\"path\":\"" + path + "\"");
    if (at == std::string::npos) return "(no such object)";
    size_t end = dump.find('\n', at);
    size_t text = dump.find("\"text\":\"", at);
    if (text == std::string::npos || text > end) return "(no text)";
    text += 8;
    return dump.substr(text, dump.find('"', text) - text);
}

// A folder where the temporary settings file should go: every write of the settings fails,
// while the database beside it works.
void BlockSettingsWrites(const fs::path& data) { fs::create_directories(data / "settings.json.tmp" / "in the way"); }

TEST_F(SettingsFileFaults, AnUnwritableSettingsFileNeitherFreezesNorStopsTheGame) {
    BlockSettingsWrites(data);
    // The stock is tapped (a move), the settings are due to be written after 3 s, and the game is
    // left through pause and quit, which both write again.
    GameRun run = Run("wait 1.5\ntap 494 104\nwait 0.5\nidle 3.5\ndump\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << "the game did not end by itself (frozen?)\n" << run.err;
    EXPECT_EQ(Count(run.err, "Settings cannot be saved"), 1u) << run.err;
    EXPECT_EQ(DumpedText(run.out, "UI Panel/Game UI/Top bar/Status"), "Settings cannot be saved");
    EXPECT_EQ(DumpedText(run.out, "UI Panel/Game UI/Bottom panel portrait/Moves"), "1") << "the stock tap was not played";
    EXPECT_FALSE(fs::exists(data / "settings.json"));
    EXPECT_TRUE(fs::exists(data / "solitaire.7.sqlite"));
}

TEST_F(SettingsFileFaults, AKillRightAfterTheInitCallKeepsTheIdentityAndTheSessionNumber) {
    fs::path config = GameServerConfig();
    {
        testsupport::ChildProcess game = StartGame(work, "idle 30\nquit\n", GameArguments(config));
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        // Waiting for another process to reach a point: there is no clock of ours to drive.
        while (Received("inits").empty() && game.Running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        ASSERT_EQ(Received("inits").size(), 1u) << testsupport::ReadFile(work / "killed-run.txt");
        std::this_thread::sleep_for(1s);
        game.Kill();
    }
    auto installs = Received("installs");
    ASSERT_EQ(installs.size(), 1u);
    nlohmann::json stored = StoredSettings();
    EXPECT_EQ(stored.value("ORV_GameServer_InstallId", ""), installs[0]["install_id"]);
    EXPECT_EQ(stored.value("ORV_GameServer_ExternalId", ""), installs[0]["external_id"]);
    EXPECT_EQ(stored.value("ORV_GameServer_Token", ""), installs[0]["token"]);
    EXPECT_EQ(stored.value("SessionNumber", 0), 1);
    EXPECT_EQ(stored.value("ORVAnalytics_BinaryQueueVersion", 0), 8);

    GameRun again = Run("idle 3\nquit\n", {"--config", config.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Received("installs").size(), 1u);  // the same installation: no second install call
    auto inits = Received("inits");
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[1]["token"], installs[0]["token"]);
    EXPECT_EQ(inits[1]["session_id"], 1);  // a start within five minutes goes on with the same session
    EXPECT_EQ(StoredSettings().value("ORV_GameServer_ExternalId", ""), installs[0]["external_id"]);

    int firstSessionStarts = 0;
    for (auto& row : Received("stats")) {
        if (row["message"] != "Session_Start") continue;
        nlohmann::json body = row["body"].is_string() ? nlohmann::json::parse(row["body"].get<std::string>()) : row["body"];
        if (body["payload"].value("count", "") == "1") ++firstSessionStarts;
    }
    EXPECT_LE(firstSessionStarts, 1);
}

TEST_F(SettingsFileFaults, ADamagedSettingsFileKeepsTheAnalyticsQueue) {
    // No server in the shipped configuration: the start-up events wait in the queue file.
    GameRun first = Run("idle 0.5\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto before = QueuedRecords();
    ASSERT_FALSE(before.empty());

    std::ofstream(data / "settings.json", std::ios::trunc) << "{\"ORVAnalytics_BinaryQueueVersion\": 8, \"Sessi";
    GameRun second = Run("idle 0.5\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.err.find("is damaged"), std::string::npos) << second.err;
    EXPECT_TRUE(fs::exists(data / "settings.json.damaged"));

    auto after = QueuedRecords();
    ASSERT_GT(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(StoredSettings().value("ORVAnalytics_BinaryQueueVersion", 0), 8);
}

}  // namespace

}  // namespace solitaire
