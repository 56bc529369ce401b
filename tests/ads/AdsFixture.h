#pragma once
// The ad manager over the mediation adapter and the stand-in SDK, with the game's analytics
// front end recording into a tracker of the test, on a scheduler and a wall clock that only the
// test moves.
#include "ads/AdManagerScript.h"
#include "ads/MediationAdProvider.h"
#include "ads/StandInMediationSdk.h"
#include "analytics/SolitaireAnalytics.h"
#include "platform/DateTime.h"
#include "platform/SettingsStore.h"
#include "platform/runtime/Scheduler.h"
#include "services/RemoteConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace solitaire {

class RecordingTracker : public analytics::AnalyticsTracker {
public:
    std::vector<analytics::Event> received;
    void LogEventImplementation(const analytics::Event& e, std::optional<TimePoint>) override {
        received.push_back(e);
    }
};

// One expected record: its name and payload. A payload value "#" stands for any number (the
// measured times), and `payload` none for a record without one.
struct Expected {
    std::string name;
    std::optional<ads::AdParams> payload = ads::AdParams{};
};

class AdsTest : public ::testing::Test {
public:
    // 1/64 s: an exact binary fraction, so that the scheduler's summed time hits every deadline exactly.
    static constexpr double Step = 1.0 / 64;

    rt::Scheduler scheduler;
    MemorySettingsStore settings;
    TimePoint now = DateTime::FromUtc(2026, 12, 23, 10, 0, 0);
    nlohmann::json remoteDefaults = nlohmann::json::object();
    std::unique_ptr<services::RemoteConfig> remote;
    RecordingTracker* tracker = nullptr;
    std::unique_ptr<analytics::SolitaireAnalytics> analytics;
    std::filesystem::path folder;

    ads::StandInAdBehaviour behaviour;
    ads::AdUnitsConfig units;
    ads::AdManagerSettings build;
    std::shared_ptr<ads::StandInMediationSdk> sdk;
    ads::MediationAdProvider* provider = nullptr;
    std::unique_ptr<ads::AdManagerScript> manager;
    std::vector<bool> blockerStates;

    void SetUp() override {
        DateTime::SetNowForTesting(now);
        folder = std::filesystem::temp_directory_path() /
                 ("solitaire-ads-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        settings.DeleteAll();
        remoteDefaults = nlohmann::json::object();
        build = {};
        behaviour = {};
        units = {};
        blockerStates.clear();
        gameServer = nullptr;
        analyticsUserId.reset();
        units.sdkKey = "key";
        units.androidInterstitialId = "inter-1";
        units.androidExpressInterstitialId = "inter-express";
        units.androidRewardedVideoId = "rewarded-1";
        units.androidBannerId = "banner-1";
        behaviour.initializeSeconds = 0.5;
        behaviour.interstitial.closeAfterSeconds = 2;
        behaviour.rewarded.closeAfterSeconds = 2;
    }

    void TearDown() override {
        manager.reset();
        sdk.reset();
        analytics.reset();
        remote.reset();
        DateTime::SetNowForTesting(std::nullopt);
        std::filesystem::remove_all(folder);
    }

    // The next case of a table: everything as at the start of the test.
    void Fresh() {
        TearDown();
        SetUp();
    }

    // Builds the whole chain; `start` also starts the manager.
    void Make(bool start = true) {
        services::RemoteConfig::Environment env;
        env.loadDefaults = [this]() -> std::optional<std::string> { return remoteDefaults.dump(); };
        env.settings = &settings;
        env.scheduler = &scheduler;
        env.gameServer = [] { return nullptr; };
        env.analytics = [] { return nullptr; };
        remote = std::make_unique<services::RemoteConfig>(env);

        if (!analytics) {
            analytics::Analytics::Options options;
            options.settings = &settings;
            options.scheduler = &scheduler;
            analytics = std::make_unique<analytics::SolitaireAnalytics>(options);
            auto t = std::make_unique<RecordingTracker>();
            tracker = t.get();
            analytics->AddTracker(std::move(t));
            ASSERT_TRUE(analytics->Start());
            Advance(Step);  // the front end's own first-frame work
            tracker->received.clear();
        }

        ads::StandInMediationSdk::Options sdkOptions;
        sdkOptions.dataFolder = folder;
        sdkOptions.behaviour = behaviour;
        sdkOptions.scheduler = &scheduler;
        sdk = std::make_shared<ads::StandInMediationSdk>(sdkOptions);

        ads::MediationAdProvider::Options providerOptions;
        providerOptions.sdk = sdk;
        providerOptions.remoteConfig = remote.get();
        providerOptions.settings = &settings;
        providerOptions.scheduler = &scheduler;
        providerOptions.gameServer = [this] { return gameServer; };
        providerOptions.analyticsUserId = [this]() -> rt::Task<std::optional<std::string>> { co_return analyticsUserId; };
        auto adapter = std::make_unique<ads::MediationAdProvider>(providerOptions);
        provider = adapter.get();

        ads::AdManager::Options options;
        options.build = build;
        options.adUnitsConfig = units;
        options.adProvider = std::move(adapter);
        options.settings = &settings;
        options.remoteConfig = remote.get();
        options.scheduler = &scheduler;
        options.analytics = [this] { return analytics.get(); };
        options.advertisingIdentifier = []() -> rt::Task<std::optional<std::string>> { co_return std::string("idfa-1"); };
        manager = std::make_unique<ads::AdManagerScript>(std::move(options));
        manager->setBlockerActive = [this](bool active) { blockerStates.push_back(active); };
        if (start) {
            ASSERT_TRUE(manager->Start());
        }
    }

    // A new run of the game on the same settings store: the manager and the SDK made afresh.
    void Restart() {
        manager.reset();
        sdk.reset();
        Make();
    }

    // Moves the wall clock and the scheduler on together.
    void Advance(double seconds) {
        for (double left = seconds; left > 1e-9; left -= Step) {
            now += std::chrono::duration_cast<Ticks>(std::chrono::duration<double>(Step));
            DateTime::SetNowForTesting(now);
            scheduler.Tick(Step, Step);
        }
    }

    // Only the advertising records, in order; the list is emptied.
    std::vector<analytics::Event> TakeRecords() {
        std::vector<analytics::Event> taken;
        for (auto& e : tracker->received)
            if (e.Name.rfind("Ad", 0) == 0) taken.push_back(e);
        tracker->received.clear();
        return taken;
    }

    std::vector<std::string> TakeNames() {
        std::vector<std::string> names;
        for (auto& e : TakeRecords()) names.push_back(e.Name);
        return names;
    }

    void ExpectRecords(const std::vector<Expected>& expected) {
        std::vector<analytics::Event> records = TakeRecords();
        std::string seen;
        for (auto& r : records) seen += " " + r.Name;
        ASSERT_EQ(records.size(), expected.size()) << "recorded:" << seen;
        for (size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE("record " + std::to_string(i) + " " + records[i].Name);
            EXPECT_EQ(records[i].Name, expected[i].name);
            if (!expected[i].payload) {
                EXPECT_FALSE(records[i].Payload);
                continue;
            }
            ASSERT_TRUE(records[i].Payload);
            const auto& payload = *records[i].Payload;
            EXPECT_EQ(payload.size(), expected[i].payload->size());
            for (const auto& [key, value] : *expected[i].payload) {
                auto found = payload.find(key);
                ASSERT_NE(found, payload.end()) << key;
                if (value == "#") {
                    EXPECT_NO_THROW((void)std::stod(found->second)) << key << "=" << found->second;
                } else {
                    EXPECT_EQ(found->second, value) << key;
                }
            }
        }
    }

    // The calls the stand-in SDK received, by name, in order.
    std::vector<std::string> SdkCalls() const {
        std::vector<std::string> calls;
        std::ifstream in(folder / ads::StandInMediationSdk::LogFileName);
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line);
            if (j.contains("call")) calls.push_back(j["call"].get<std::string>() + (j.contains("unit") ? " " + j["unit"].get<std::string>() : ""));
        }
        return calls;
    }

    gameserver::GameServerConnection* gameServer = nullptr;
    std::optional<std::string> analyticsUserId;  // the user the analytics server named
};

}  // namespace solitaire
