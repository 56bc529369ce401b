/*
 * Tests the two SDK trackers one at a time, without the front end. Each SDK object appends its
 * calls to a log in the temporary folder, one JSON object per line, and the tests read those logs
 * back to see what was sent and in which order. Events logged early are held until 15 s after the
 * start, so the fixture's Advance moves both the elapsed time the trackers read and the scheduler
 * that releases the events.
 */
#include "analytics/AppAnalyticsTracker.h"
#include "analytics/AttributionTracker.h"
#include "platform/SettingsStore.h"
#include "services/GameServerConnection.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace solitaire {

using namespace analytics;
using nlohmann::json;

namespace {
// Reads the whole log afresh on each call. A file that does not exist gives an empty list, while a
// line that is not valid JSON throws.
std::vector<json> Lines(const std::filesystem::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// Keeps the log's order, so an index into the result follows the order in which the calls were
// made.
std::vector<json> Calls(const std::filesystem::path& file, const std::string& call) {
    std::vector<json> out;
    for (auto& line : Lines(file))
        if (line["call"] == call) out.push_back(line);
    return out;
}

class SdkTrackersTest : public ::testing::Test {
protected:
    TempFolder folder;
    rt::Scheduler scheduler;
    MemorySettingsStore settings;
    double secondsSinceStart = 0;

    void Advance(double seconds) {
        // Steps are a fixed 0.1 s and a remainder is rounded up to a whole step: 0.25 s becomes
        // three steps. The tolerance absorbs rounding error from the subtraction.
        for (; seconds > 1e-9; seconds -= 0.1) {
            // Moved before the tick, so a task woken in this frame sees the new elapsed time.
            secondsSinceStart += 0.1;
            scheduler.Tick(0.1, 0.1);
        }
    }

    std::unique_ptr<AppAnalyticsTracker> MakeApp(bool dependencies = true) {
        auto sdk = std::make_shared<AppAnalyticsSdk>(folder.Path());
        // Has to be set before Initialize, so that the tracker starts up with this answer.
        sdk->dependenciesAvailable = dependencies;
        AppAnalyticsTracker::Options o;
        o.sdk = sdk;
        o.settings = &settings;
        o.scheduler = &scheduler;
        o.secondsSinceStart = [this] { return secondsSinceStart; };
        auto t = std::make_unique<AppAnalyticsTracker>(o);
        t->Initialize();
        return t;
    }

    // Without a connection the tracker gets a null game server and has no user id to pass on at
    // start-up.
    std::unique_ptr<AttributionTracker> MakeAttribution(gameserver::GameServerConnection* connection = nullptr) {
        AttributionTracker::Options o;
        o.sdk = std::make_shared<AttributionSdk>(folder.Path());
        o.AttributionAppId = "id123";
        o.AttributionDevKey = "secret-dev-key";
        o.IsDebugConfiguration = true;
        o.scheduler = &scheduler;
        // The lambda reads the fixture's own counter, so the tracker must not outlive the fixture.
        o.secondsSinceStart = [this] { return secondsSinceStart; };
        o.gameServer = [connection] { return connection; };
        o.ownTracker = [] { return nullptr; };
        auto t = std::make_unique<AttributionTracker>(o);
        t->Initialize();
        return t;
    }

    std::filesystem::path AppLog() const { return folder.Path() / AppAnalyticsSdk::LogFileName; }
    std::filesystem::path AttributionLog() const { return folder.Path() / AttributionSdk::LogFileName; }
};
}

TEST_F(SdkTrackersTest, NameRulesOfBothSdks) {
    auto app = MakeApp();
    auto attribution = MakeAttribution();
    // The app tracker turns the space, the dash and both brackets into underscores; the
    // attribution tracker changes only the space.
    EXPECT_EQ(app->AdaptEventName("My Event-[x]"), "My_Event__x_");
    EXPECT_EQ(attribution->AdaptEventName("My Event-[x]"), "My_Event-[x]");
    std::string long45(45, 'a');
    // Only the app tracker shortens names, cutting 45 characters to 40.
    EXPECT_EQ(app->AdaptEventName(long45), std::string(40, 'a'));
    EXPECT_EQ(attribution->AdaptEventName(long45), long45);
    // The apostrophe is dropped, spaces become underscores, and underscores at either end are
    // trimmed. A name made only of underscores therefore ends up empty.
    EXPECT_EQ(attribution->AdaptEventName("_ Player's choice _"), "Players_choice");
    EXPECT_EQ(attribution->AdaptEventName("__"), "");
}

TEST_F(SdkTrackersTest, MobileAnalyticsHoldsEventsForFifteenSecondsThenSendsParameters) {
    auto app = MakeApp();
    EXPECT_EQ(Calls(AppLog(), "SetAnalyticsCollectionEnabled").size(), 1u);
    Advance(2);
    app->LogEvent(analytics::Event{"Won Game", {}, {}, {}, {}, {}, Payload{{"moves", "97"}}}, std::nullopt);
    app->LogEvent(analytics::Event{"Plain", {}, {}, {}, {}, {}, std::nullopt}, std::nullopt);
    // The clock now stands at 14.8 s and the next step takes it to 15.2 s. The events were logged
    // at 2 s, so their release shows that the hold runs from the start and not from each event.
    Advance(12.8);
    EXPECT_TRUE(Calls(AppLog(), "LogEvent").empty());
    Advance(0.4);
    auto events = Calls(AppLog(), "LogEvent");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "Won_Game");
    EXPECT_EQ(events[0]["parameters"], json({{"moves", "97"}}));
    // A missing payload is sent as an empty object, not as null.
    EXPECT_EQ(events[1]["parameters"], json::object());

    app->LogEvent(analytics::Event{"Late", {}, {}, {}, {}, {}, {}}, std::nullopt);  // past the hold: at once
    EXPECT_EQ(Calls(AppLog(), "LogEvent").size(), 3u);
    app->SetUserProperty("tier", "gold");
    EXPECT_EQ(Calls(AppLog(), "SetUserProperty")[0]["value"], "gold");
}

TEST_F(SdkTrackersTest, MobileAnalyticsWithoutDependenciesSendsNothingAndRepairsEveryThirdRun) {
    std::vector<int> counters;
    std::vector<size_t> repairs;
    // Settings and log outlast each tracker, so every pass acts as a new run of the same install.
    // The counter goes to 2, then 3; the third run makes the repair call and returns it to 1, and
    // the fourth counts to 2 again. The log accumulates, so the repair count stays at 1 after
    // that.
    for (int run = 0; run < 4; ++run) {
        auto app = MakeApp(false);
        EXPECT_FALSE(app->Available());
        app->LogEvent(analytics::Event{"Dropped", {}, {}, {}, {}, {}, {}}, std::nullopt);
        app->SetUserProperty("k", "v");
        counters.push_back(settings.GetInt(AppAnalyticsTracker::RunCounterPrefsKey));
        repairs.push_back(Calls(AppLog(), "FixDependencies").size());
    }
    Advance(16);
    EXPECT_EQ(counters, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(repairs, (std::vector<size_t>{0, 0, 1, 1}));
    EXPECT_TRUE(Calls(AppLog(), "LogEvent").empty());
    EXPECT_TRUE(Calls(AppLog(), "SetUserProperty").empty());
}

TEST_F(SdkTrackersTest, AttributionStartsWithoutWritingItsKeyAndSendsNamesOnly) {
    auto attribution = MakeAttribution();
    auto lines = Lines(AttributionLog());
    // The exact count matters as much as the order: with no game server, no user id call may
    // appear among the three.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["call"], "SetIsDebug");
    EXPECT_EQ(lines[0]["debug"], true);
    EXPECT_EQ(lines[1]["call"], "InitSdk");
    EXPECT_EQ(lines[1]["appId"], "id123");
    EXPECT_EQ(lines[2]["call"], "StartSdk");
    std::ifstream in(AttributionLog());
    // Reads the file as plain text, so the key would be found in whatever field it appeared.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find("secret-dev-key"), std::string::npos);

    // Ad impressions are not forwarded, so of the two events logged here only Won is sent.
    attribution->LogEvent(analytics::Event{"Ad_Impression_Banner", {}, {}, {}, {}, {}, {}}, std::nullopt);
    attribution->LogEvent(analytics::Event{"Won", {}, {}, {}, {}, {}, Payload{{"moves", "3"}}}, std::nullopt);
    Advance(14.9);
    EXPECT_TRUE(Calls(AttributionLog(), "SendEvent").empty());
    Advance(0.3);
    auto sent = Calls(AttributionLog(), "SendEvent");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["name"], "Won");
    // The payload with "moves" is left behind: this SDK is given the event name and an empty
    // object.
    EXPECT_EQ(sent[0]["values"], json::object());
}

// The exception is what lets the front end leave this tracker out and still start the others.
TEST_F(SdkTrackersTest, AttributionWithoutAKeyFailsToInitialise) {
    AttributionTracker::Options o;
    o.sdk = std::make_shared<AttributionSdk>(folder.Path());
    o.scheduler = &scheduler;
    o.gameServer = [] { return nullptr; };
    o.ownTracker = [] { return nullptr; };
    AttributionTracker t(o);
    EXPECT_THROW(t.Initialize(), std::invalid_argument);
}

TEST_F(SdkTrackersTest, AttributionUsesTheGameServerUserWhenTheGameServerIsInUse) {
    gameserver::GameServerConnection::Options options;
    options.useGameServer = true;
    options.settings = &settings;
    options.scheduler = &scheduler;
    // Created before the tracker that holds a pointer to it, so it is also destroyed after it.
    gameserver::GameServerConnection connection(options);
    auto attribution = MakeAttribution(&connection);
    // Checked without advancing time: the user id has to be set during Initialize itself.
    ASSERT_TRUE(attribution->Sdk().CustomerUserId());
    EXPECT_EQ(*attribution->Sdk().CustomerUserId(), connection.ExternalId());
    EXPECT_EQ(Lines(AttributionLog())[1]["call"], "SetCustomerUserId");  // before the SDK starts
}

}  // namespace solitaire
