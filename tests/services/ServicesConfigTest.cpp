#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>

#include "tests/support/LogCapture.h"
#include "services/ServicesConfig.h"
#include "tests/support/NestedJson.h"

namespace solitaire {

using namespace services;

namespace {

TEST(ServicesConfigTest, TheShippedFileSetsNoServer) {
    const char* source = std::getenv("SOLITAIRE_SOURCE_DIR");
    ASSERT_TRUE(source);
    auto config = ServicesConfig::Load(std::string(source) + "/config/services.json");
    EXPECT_FALSE(config.analytics.serverUrl);
    EXPECT_FALSE(config.gameServer.useGameServer);
    EXPECT_FALSE(config.gameServer.config.ServerUrl());
    EXPECT_FALSE(config.analytics.appId.empty());
}

TEST(ServicesConfigTest, AddressesAndEnvironments) {
    auto config = ServicesConfig::Parse(R"({
        "analytics": {"serverUrl": "http://127.0.0.1:8080/", "appId": "a", "enableDebugLogs": true},
        "gameServer": {"useGameServer": true, "environment": "Staging", "appId": "g",
                       "productionUrl": "https://prod.example", "stagingUrl": "https://staging.example"}})");
    EXPECT_EQ(config.analytics.serverUrl, "http://127.0.0.1:8080/");
    EXPECT_TRUE(config.analytics.enableDebugLogs);
    EXPECT_EQ(config.gameServer.config.ServerUrl(), "https://staging.example");
    config.gameServer.config.environment = GameServerConfig::ServerEnvironment::Production;
    EXPECT_EQ(config.gameServer.config.ServerUrl(), "https://prod.example");
}

TEST(ServicesConfigTest, UnusableAddressesAreDropped) {
    LogCapture log;
    auto config = ServicesConfig::Parse(R"({"analytics": {"serverUrl": "file:///etc/passwd"},
                                            "gameServer": {"productionUrl": ""}})");
    EXPECT_FALSE(config.analytics.serverUrl);
    EXPECT_FALSE(config.gameServer.config.productionUrl);
    EXPECT_TRUE(log.Contains("file:///etc/passwd"));
}

TEST(ServicesConfigTest, DamagedOrMissingFileMeansNoTraffic) {
    auto path = std::filesystem::temp_directory_path() / ("services-" + std::to_string(::getpid()) + ".json");
    for (std::string text : {"{not json", R"({"gameServer":{"environment":"Moon","useGameServer":true}})",
                             R"({"analytics":{"serverUrl":42}})"}) {
        std::ofstream(path) << text;
        LogCapture log;
        auto config = ServicesConfig::Load(path.string());
        EXPECT_FALSE(config.analytics.serverUrl) << text;
        EXPECT_FALSE(config.gameServer.useGameServer) << text;
        EXPECT_TRUE(log.Contains("is damaged")) << text;
    }
    std::filesystem::remove(path);
    EXPECT_FALSE(ServicesConfig::Load(path.string()).analytics.serverUrl);
}

TEST(ServicesConfigTest, NestingBeyondTheLimitIsDamageAndAFolderIsNoFile) {
    auto work = std::filesystem::temp_directory_path() / ("services-deep-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work / "folder.json");
    auto withExtra = [](size_t depth) {
        // The address sits beside a member that brings the whole file to `depth` levels.
        return R"({"analytics":{"serverUrl":"http://127.0.0.1:8080","x":)" + NestedArrays(depth - 2) + "}}";
    };
    struct Case {
        size_t depth;
        bool read;
    };
    for (auto c : {Case{64, true}, Case{65, false}, Case{200000, false}}) {
        std::ofstream(work / "services.json") << withExtra(c.depth);
        LogCapture log;
        auto config = ServicesConfig::Load((work / "services.json").string());
        EXPECT_EQ(config.analytics.serverUrl.has_value(), c.read) << c.depth;
        EXPECT_EQ(log.Contains("is damaged"), !c.read) << c.depth;
    }
    LogCapture log;
    EXPECT_FALSE(ServicesConfig::Load((work / "folder.json").string()).analytics.serverUrl);
    EXPECT_TRUE(log.Contains("is not a file"));
    std::filesystem::remove_all(work);
}

TEST(ServicesConfigTest, AnIgnoredAddressIsLoggedWithoutItsPassword) {
    LogCapture log;
    ServicesConfig::Parse(R"({"analytics": {"serverUrl": "ftp://dev:pa55word@example.com/"}})");
    EXPECT_TRUE(log.Contains("ftp://dev:<redacted>@example.com/"));
    EXPECT_FALSE(log.Contains("pa55word"));
}

}  // namespace

}  // namespace solitaire
