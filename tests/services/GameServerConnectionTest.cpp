/*
 * Drives the game server connection against a local HTTP server, covering the install call that
 * yields a token, the init call that sends it, and what happens when either fails. Each test sets
 * the scripted replies and the stored settings, starts the work as tasks on the scheduler, runs
 * that scheduler for a time or until a condition holds, then looks at the recorded requests, the
 * store and the log. The replies are chosen on the server's thread while the test runs the
 * scheduler, so what both sides touch is guarded by a mutex. The clock is replaced by a fixed
 * time, which tests move by hand to check the resume rule.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>


#include "tests/support/LogCapture.h"
#include "tests/support/TaskRunner.h"
#include "tests/support/TestServer.h"
#include "platform/DateTime.h"
#include "services/GameServerConnection.h"
#include "services/IdfaHelper.h"

namespace solitaire {

using namespace services;
using namespace gameserver;

namespace {

// Lowercase hyphenated 8-4-4-4-12.
bool IsGuidForm(const std::string& text) {
    // Checked first, so that the four hyphen positions below exist in the text.
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        char c = text[i];
        // A hyphen position accepts only a hyphen and the other positions only 0-9 or a-f, so
        // uppercase digits are refused.
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A settings store that keeps what its last flush would have put on disk, for the test
// server's thread to look at.
class FlushSnapshotStore : public MemorySettingsStore {
public:
    // Only the values present at this moment are copied. A value set later stays invisible to
    // OnDisk until the next flush, which is how a missing flush shows up.
    void Flush() override {
        std::lock_guard lock(mutex_);
        for (const char* key : {"ORV_GameServer_InstallId", "ORV_GameServer_ExternalId", "ORV_GameServer_Token"})
            onDisk_[key] = GetString(key);
    }
    std::string OnDisk(const std::string& key) {
        std::lock_guard lock(mutex_);
        // A key that has not been flushed yet reads as an empty string.
        return onDisk_[key];
    }

private:
    // Guards onDisk_ alone: flushes write it while the server's thread reads it through OnDisk.
    std::mutex mutex_;
    std::map<std::string, std::string> onDisk_;
};

// Holds the server, the store and the device data that the connection points to, so they are
// declared before it and outlive it. The store also outlives each connection that Make replaces,
// which lets a test imitate a restart of the application.
class GameServerConnectionTest : public ::testing::Test {
protected:
    TestServer server;
    FlushSnapshotStore store;
    DeviceInfo device;
    TimePoint now = DateTime::FromUtc(2026, 12, 23, 10, 0, 0);
    std::unique_ptr<GameServerConnection> connection;
    std::vector<nlohmann::json> initAnswers;
    rt::Scheduler scheduler;  // declared last: destroyed first, with every task still waiting

    // What the server answers to each call, in order; the last answer repeats.
    std::vector<Reply> installReplies{{200, R"({"token":"tok-1"})"}};
    // One successful answer by default; tests that need failures assign a longer list before
    // starting the call.
    std::vector<Reply> initReplies{{200, R"({"settings":{"a":1},"debug":{"enabled":false}})"}};

    void SetUp() override {
        IDFAHelper::ResetForTesting();
        // The clock is global state, so TearDown has to give the real time back to later tests.
        DateTime::SetNowForTesting(now);
        device.appVersion = "2.0.0";
        device.deviceId = "device-1";
        device.deviceModel = "Pixel 7";
        device.operatingSystem = "Android OS 14";
        device.languageCode = "fr";
        device.screenWidth = 1080;
        device.screenHeight = 2400;
        device.screenDpi = 420.0f;
        device.advertisingIdentifier = [] { return std::optional<std::string>("ad-id-7"); };
        store.SetInt("SessionNumber", 4);
        server.Respond([this](const RecordedRequest& r) {
            std::lock_guard lock(replyMutex);
            auto& list = r.path == "/api/v1/install" ? installReplies : initReplies;
            auto& index = r.path == "/api/v1/install" ? installIndex : initIndex;
            // The index stops at the last entry: with two replies, the calls get entries 0, 1, 1
            // and so on. The list must not be empty, since size() - 1 would wrap around.
            Reply reply = list[std::min(index, list.size() - 1)];
            ++index;
            return reply;
        });
        // The trailing slash is deliberate input: the recorded paths must still begin with a
        // single slash.
        Make(server.Url() + "/");
    }
    void TearDown() override { DateTime::SetNowForTesting(std::nullopt); }

    // Builds a fresh connection on the same store, device and scheduler. The old one is destroyed
    // first, so two connections do not work on the shared store at the same time.
    void Make(std::optional<std::string> url, bool use = true) {
        connection.reset();
        GameServerConnection::Options options;
        options.config.appId = "com.test.app";
        options.config.productionUrl = url;
        options.useGameServer = use;
        options.settings = &store;
        options.device = &device;
        options.scheduler = &scheduler;
        connection = std::make_unique<GameServerConnection>(options);
        // An answer without settings is recorded as a JSON null, so the size of initAnswers counts
        // completed calls whether or not they carried settings.
        connection->InitCallCompleted += [this](const InitCallResponse& a) { initAnswers.push_back(a.settings.value_or(nullptr)); };
    }

    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (auto& r : server.Requests()) paths.push_back(r.path);
        return paths;
    }

    // Held while a reply is picked and its index advanced, and reused by the test that collects
    // problems on the server's thread.
    std::mutex replyMutex;
    size_t installIndex = 0, initIndex = 0;
};

TEST_F(GameServerConnectionTest, FirstStartInstallsThenInitsWithTheNewToken) {
    store.SetString("ORV_Application_InstallDate", "2026-12-01T08:00:00.0000000Z");
    connection->Start();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return connection->InitCallSucceeded(); }));

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/api/v1/install");
    EXPECT_EQ(requests[1].path, "/api/v1/init");
    std::string installId = store.GetString("ORV_GameServer_InstallId");
    std::string externalId = store.GetString("ORV_GameServer_ExternalId");
    EXPECT_TRUE(IsGuidForm(installId)) << installId;
    EXPECT_TRUE(IsGuidForm(externalId)) << externalId;
    // The two identifiers must be made separately, not one copied from the other.
    EXPECT_NE(installId, externalId);
    // The body is compared as text, so the order of the fields counts as well as their values.
    EXPECT_EQ(requests[0].body, R"({"app_id":"com.test.app","install_id":")" + installId + R"(","external_id":")" +
                                    externalId + R"(","installed_at":"2026-12-01T08:00:00.0000000Z"})");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(store.GetString("ORV_GameServer_Token"), "tok-1");
    // The token from the install reply is the first field here, which ties the two calls together.
    // The offset depends on the time zone of the machine, so it is computed instead of written
    // out.
    EXPECT_EQ(requests[1].body, R"({"token":"tok-1","os":"Android OS 14","language_code":"fr","idfa":"ad-id-7",)"
                                R"("idfv":"device-1","device_model":"Pixel 7","app_version":"2.0.0",)"
                                R"("screen":{"width":1080,"height":2400,"dpi":420.0},"utc_offset":")" +
                                    UtcOffsetText() + R"(","session_id":4})");
    ASSERT_EQ(initAnswers.size(), 1u);
    EXPECT_EQ(initAnswers[0], nlohmann::json::parse(R"({"a":1})"));
}

// The identifiers and the token are never made again: each is on disk before the server sees it.
TEST_F(GameServerConnectionTest, IdentifiersAndTokenAreOnDiskBeforeTheyGoOnTheWire) {
    std::vector<std::string> problems;
    // Replaces the responder from SetUp. The comparison happens while the request is being
    // answered, because looking at the store after the run could not tell whether the flush came
    // before or after the call.
    server.Respond([this, &problems](const RecordedRequest& r) {
        auto body = nlohmann::json::parse(r.body);
        std::lock_guard lock(replyMutex);
        if (r.path == "/api/v1/install") {
            // Mismatches are collected and asserted later on the test's own thread.
            if (body["install_id"] != store.OnDisk("ORV_GameServer_InstallId")) problems.push_back("install id");
            if (body["external_id"] != store.OnDisk("ORV_GameServer_ExternalId")) problems.push_back("external id");
            return Reply{200, R"({"token":"tok-1"})"};
        }
        if (body["token"] != store.OnDisk("ORV_GameServer_Token")) problems.push_back("token");
        return Reply{200, R"({"settings":{}})"};
    });
    connection->Start();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return connection->InitCallSucceeded(); }));
    EXPECT_EQ(server.Requests().size(), 2u);
    std::lock_guard lock(replyMutex);
    // The message is evaluated only on failure, so problems[0] is not read from an empty list.
    EXPECT_TRUE(problems.empty()) << problems.size() << " not on disk in time, first: " << problems[0];
}

TEST_F(GameServerConnectionTest, InstallDateFallsBackToNowAndIdfaToNull) {
    device.advertisingIdentifier = [] { return std::optional<std::string>(); };  // never answers
    connection->Start();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return connection->InitCallSucceeded(); }));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    auto install = nlohmann::json::parse(requests[0].body);
    // With no install date in the store, the fixed clock gives the exact value to expect.
    EXPECT_EQ(install["installed_at"], DateTime::ToRoundTrip(now));
    // The field must be present with a null value when the device has no identifier to give.
    EXPECT_TRUE(nlohmann::json::parse(requests[1].body)["idfa"].is_null());
}

TEST_F(GameServerConnectionTest, ConcurrentCallersShareOneInstallAndOneInit) {
    // All three tasks are started before the scheduler is run to completion, so they overlap. The
    // token request has to join the install that the init calls need.
    auto a = StartTask(scheduler, connection->InitCall());
    auto b = StartTask(scheduler, connection->InitCall());
    auto t = StartTask(scheduler, connection->Token());
    ASSERT_TRUE(RunUntil(scheduler, [&] { return a->done && b->done && t->done; }));
    EXPECT_TRUE(*a->value);
    EXPECT_TRUE(*b->value);
    EXPECT_EQ(*t->value, "tok-1");
    // Three callers, yet exactly two requests, and one completion event below.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/api/v1/install", "/api/v1/init"}));
    EXPECT_EQ(initAnswers.size(), 1u);
}

TEST_F(GameServerConnectionTest, StoredTokenIsUsedWithoutInstall) {
    store.SetString("ORV_GameServer_Token", "stored");
    auto t = RunTask(scheduler, connection->Token());
    EXPECT_EQ(*t->value, "stored");
    // Asking for the token alone must cause no traffic at all when one is stored: neither an
    // install nor an init.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(GameServerConnectionTest, InvalidTokenCodesDeleteTheTokenAndReinstall) {
    for (int code : {2000, 2020}) {
        // Both codes run within one fixture, so the recorded requests, reply positions and answers
        // of the first round must be cleared before the second.
        server.Clear();
        installIndex = initIndex = 0;
        initAnswers.clear();
        Make(server.Url());
        store.SetString("ORV_GameServer_Token", "old");
        // The first init is refused with the code under test. The connection then drops "old",
        // installs to get "tok-1" and repeats init, which receives the second reply, an empty
        // object that still counts as success.
        initReplies = {{422, R"({"code":)" + std::to_string(code) + R"(,"message":"bad token"})"}, {200, "{}"}};
        LogCapture log;
        auto out = RunTask(scheduler, connection->InitCall());
        ASSERT_TRUE(out->done);
        EXPECT_TRUE(*out->value);
        EXPECT_EQ(Paths(), (std::vector<std::string>{"/api/v1/init", "/api/v1/install", "/api/v1/init"})) << code;
        EXPECT_EQ(nlohmann::json::parse(server.Requests()[0].body)["token"], "old");
        EXPECT_EQ(nlohmann::json::parse(server.Requests()[2].body)["token"], "tok-1");
        EXPECT_TRUE(log.Contains("[GameServer] /api/init failed. Code " + std::to_string(code) + " \"bad token\""));
    }
}

TEST_F(GameServerConnectionTest, OutdatedVersionStopsAndMarksTheVersion) {
    store.SetString("ORV_GameServer_Token", "t");
    initReplies = {{422, R"({"code":3001,"message":"update"})"}};
    auto out = StartTask(scheduler, connection->InitCall());
    // Long enough for several retries at the ten second interval, so a count of one shows that
    // none was made.
    RunFor(scheduler, 120);
    EXPECT_FALSE(out->done);  // given up: the caller keeps waiting
    EXPECT_EQ(server.Count("/api/v1/init"), 1u);
    EXPECT_TRUE(connection->ShowForceUpdatePopup());
    // The mark belongs to the version that was refused. The connection holds a pointer to the
    // device data, so it sees the new version at once and the popup is no longer due.
    device.appVersion = "2.0.1";
    EXPECT_FALSE(connection->ShowForceUpdatePopup());
    // The resume rule needs a finished call.
    DateTime::SetNowForTesting(now + std::chrono::hours(1));
    // An hour is well past the cooldown, so only the unfinished first call can be what keeps init
    // from being sent again.
    connection->OnApplicationResumed();
    RunFor(scheduler, 30);
    EXPECT_EQ(server.Count("/api/v1/init"), 1u);
}

TEST_F(GameServerConnectionTest, SuccessfulInitClearsTheOutdatedMark) {
    store.SetString("ORV_GameServer_Token", "t");
    connection->SetShowForceUpdatePopup(true);
    EXPECT_TRUE(connection->ShowForceUpdatePopup());
    RunTask(scheduler, connection->InitCall());
    EXPECT_FALSE(connection->ShowForceUpdatePopup());
    // The fallback "x" tells the two cases apart: the key must still exist with an empty value,
    // not be removed.
    EXPECT_EQ(store.GetString("ORV_GameServer_ForceUpdate", "x"), "");
}

TEST_F(GameServerConnectionTest, ThreeRejectionsGiveUp) {
    store.SetString("ORV_GameServer_Token", "t");
    initReplies = {{422, R"({"code":1,"message":"no"})"}};
    LogCapture log;
    auto out = StartTask(scheduler, connection->InitCall());
    RunFor(scheduler, 300);
    EXPECT_FALSE(out->done);
    EXPECT_EQ(server.Count("/api/v1/init"), 3u);
    // The first two rejections log the code; the third logs that it gives up instead, which makes
    // three requests in total.
    EXPECT_EQ(log.Count("[GameServer] /api/init failed. Code 1 \"no\""), 2u);
    EXPECT_EQ(log.Count("[GameServer] /api/init failed for more than three times. No more retries"), 1u);
    EXPECT_TRUE(initAnswers.empty());
}

TEST_F(GameServerConnectionTest, FailuresRetryEveryTenSecondsWithoutLimit) {
    store.SetString("ORV_GameServer_Token", "t");
    // Server errors, a body that is not JSON and a 404 are all retried. Four failures followed by
    // one success give the five calls counted below, more than the three allowed for rejections
    // with a code.
    initReplies = {{500, "{}"}, {503, ""}, {200, "not json"}, {404, "{}"}, {200, R"({"settings":{"b":2}})"}};
    auto out = StartTask(scheduler, connection->InitCall());
    // The two waits bracket the interval: still one call after 9.5 seconds, two after 10.5.
    RunFor(scheduler, 9.5);
    EXPECT_EQ(server.Count("/api/v1/init"), 1u);
    RunFor(scheduler, 1);
    EXPECT_EQ(server.Count("/api/v1/init"), 2u);
    ASSERT_TRUE(RunUntil(scheduler, [&] { return out->done; }));
    EXPECT_EQ(server.Count("/api/v1/init"), 5u);
    EXPECT_EQ(initAnswers.size(), 1u);
}

TEST_F(GameServerConnectionTest, NetworkFailureRetriesTheInstall) {
    int port;
    {
        TestServer gone;
        // The server is gone at the end of this block, so its port number remains but nothing
        // answers there.
        port = gone.Port();
    }
    Make("http://127.0.0.1:" + std::to_string(port));
    auto t = StartTask(scheduler, connection->Token());
    RunFor(scheduler, 35);
    EXPECT_FALSE(t->done);
    EXPECT_FALSE(store.HasKey("ORV_GameServer_Token"));
    // The identifier is stored even though no install succeeded, so the retries and later starts
    // can send the same one.
    EXPECT_TRUE(store.HasKey("ORV_GameServer_InstallId"));
}

TEST_F(GameServerConnectionTest, RejectedInstallGivesUpForTheProcess) {
    installReplies = {{422, R"({"code":42,"message":"nope"})"}};
    LogCapture log;
    auto init = StartTask(scheduler, connection->InitCall());
    RunFor(scheduler, 120);
    EXPECT_FALSE(init->done);
    // Init needs a token, so after the refused install no init request may appear.
    EXPECT_EQ(Paths(), std::vector<std::string>{"/api/v1/install"});
    EXPECT_TRUE(log.Contains("[GameServer] /api/install failed. Code 42 \"nope\""));
    // A caller that arrives after the refusal also waits and must not trigger a second install.
    auto token = StartTask(scheduler, connection->Token());
    RunFor(scheduler, 30);
    EXPECT_FALSE(token->done);
    EXPECT_EQ(server.Count("/api/v1/install"), 1u);
}

TEST_F(GameServerConnectionTest, ResumeRepeatsInitOnlyAfterTheCooldown) {
    store.SetString("ORV_GameServer_Token", "t");
    connection->Start();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return connection->InitCallSucceeded(); }));
    // At 60 seconds a resume sends nothing and at 130 it sends a second init, so the cooldown must
    // lie between those two values.
    DateTime::SetNowForTesting(now + std::chrono::seconds(60));
    connection->OnApplicationResumed();
    RunFor(scheduler, 5);
    EXPECT_EQ(server.Count("/api/v1/init"), 1u);
    DateTime::SetNowForTesting(now + std::chrono::seconds(130));
    connection->OnApplicationResumed();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return connection->InitCallSucceeded(); }));
    EXPECT_EQ(server.Count("/api/v1/init"), 2u);
    EXPECT_EQ(initAnswers.size(), 2u);
}

TEST_F(GameServerConnectionTest, WithoutTheGameServerNothingStarts) {
    // The URL is valid, so it is the switch alone that keeps Start and the resume from sending
    // requests.
    Make(server.Url(), false);
    connection->Start();
    connection->OnApplicationResumed();
    RunFor(scheduler, 30);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(GameServerConnectionTest, IdentifiersAreStableAcrossRestarts) {
    std::string first = connection->ExternalId();
    EXPECT_TRUE(IsGuidForm(first));
    EXPECT_EQ(connection->ExternalId(), first);
    // A new connection on the same store stands for a restart: the identifier has to come from the
    // store, since the object that made it is gone.
    Make(server.Url());
    EXPECT_EQ(connection->ExternalId(), first);
}

TEST_F(GameServerConnectionTest, DebugTracesAndTokenInvalidation) {
    LogCapture log;
    // Filled in by hand because Make does not turn the debug logs on. No completion handler is
    // attached, as only tokens are asked for.
    GameServerConnection::Options options;
    options.config.productionUrl = server.Url();
    options.useGameServer = true;
    options.enableDebugLogs = true;
    options.settings = &store;
    options.device = &device;
    options.scheduler = &scheduler;
    connection = std::make_unique<GameServerConnection>(options);
    auto t = RunTask(scheduler, connection->Token());
    EXPECT_EQ(*t->value, "tok-1");
    EXPECT_TRUE(log.Contains("[GameServer] - No token found. Making install call"));
    // Checked after the install reply has delivered the token, so it had the chance to be logged.
    EXPECT_FALSE(log.Contains("tok-1"));  // the client's traces hide the token
    connection->InvalidateToken();
    EXPECT_TRUE(log.Contains("[GameServer] - Token invalidated"));
    EXPECT_FALSE(store.HasKey("ORV_GameServer_Token"));
    t = RunTask(scheduler, connection->Token());  // registers again in the same process
    EXPECT_EQ(*t->value, "tok-1");
    // The server hands out "tok-1" both times, so the token's value proves nothing; the second
    // install request does.
    EXPECT_EQ(server.Count("/api/v1/install"), 2u);
}

TEST(UtcOffsetTextTest, Forms) {
    // A negative offset has a minus sign in front, while zero and positive ones carry no sign at
    // all.
    EXPECT_EQ(UtcOffsetText(-5 * 3600), "-05:00:00");
    EXPECT_EQ(UtcOffsetText(0), "00:00:00");
    EXPECT_EQ(UtcOffsetText(5 * 3600 + 30 * 60), "05:30:00");
    // The sign applies to the whole offset and is written once: -34200 seconds is nine and a half
    // hours, with the minutes shown as 30 and not rounded towards another hour.
    EXPECT_EQ(UtcOffsetText(-(9 * 3600 + 30 * 60)), "-09:30:00");
}

}  // namespace

}  // namespace solitaire
