#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>

#include "LogCapture.h"
#include "services/ServicesConfig.h"

using namespace Zendro;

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

}  // namespace
