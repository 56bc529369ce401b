/*
 * Runs the analytics tracker against a scripted server and checks what is sent, when, and what
 * stays queued. Records enter an in-memory queue and its file; the send loop opens a session, or
 * makes the install call with the game server, waits the batching delay and posts up to fifty
 * records from the head. They leave the queue only after a complete 200 answer. Tests set the
 * device, store and defaults before Make, then move the scheduler with RunUntil or RunFor and
 * compare the server's recorded requests with the queue.
 */
#include "TrackerFixture.h"

namespace solitaire {

using namespace services;
using namespace analytics;
using nlohmann::json;

namespace {

using ZendroAnalyticsTrackerTest = TrackerFixture;

// Waits that count requests at the server add this check: the server has seen a request before the
// tracker has its answer, so without it the queue could be inspected too early.
bool HttpTransportIdle() { return network::HttpTransport::Instance().InFlight() == 0; }

TEST_F(ZendroAnalyticsTrackerTest, StartOpensASessionWithTheDeviceDescription) {
    device.advertisingIdentifier = [] { return std::optional<std::string>(IDFAHelper::LimitedTrackingId); };
    auto& t = Make();
    t.Initialize();
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !t.NeedToCreateSession(); }));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/sessions.json");
    // The body is compared as text, so the order of the keys and the form of the numbers, such as
    // 458.0, are part of what is checked.
    EXPECT_EQ(requests[0].body,
              R"({"session":{"app_id":"app-x","app_version":"3.1.0","device_id":"dev-9",)"
              R"("ad_id":"00000000-0000-0000-0000-000000000000","device":"iPhone13,4",)"
              R"("screen":{"width":1284,"height":2778,"dpi":458.0},"operating_system":"iOS 17.1","system_language":"German"}})");
    EXPECT_EQ(t.UserId(), "user-77");
    EXPECT_FALSE(t.SendLoopIsActive());  // nothing queued: the first run ended at once
}

TEST_F(ZendroAnalyticsTrackerTest, RecordsTravelInTheirWireForm) {
    auto& t = Make();
    t.Initialize();
    analytics::Event e;
    e.Name = "Won";
    e.ScreenName = "Game";
    e.Payload = Payload{{"moves", "42"}, {"draw", "1card"}};
    t.LogEvent(e, DateTime::FromUtc(2026, 1, 2, 3, 4, 5));
    t.SetUserProperty("tier", "gold \u00e9");
    // An idle loop alone would not prove that anything was sent, so the wait also asks for a
    // batch.
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !t.SendLoopIsActive() && !Batches().empty(); }));
    auto requests = server.Requests();
    std::string stats;
    for (auto& r : requests)
        if (r.path == "/api/stats.json") stats = r.body;
    // The event has type "0" and the user property type "1", with an empty message and its pair in
    // the payload. Payload keys come out sorted: draw before moves, though moves was given first.
    // The é must travel as its two UTF-8 bytes, not as an escape; they stand in an ordinary
    // literal because a raw one would not translate \xC3\xA9.
    EXPECT_EQ(stats,
              R"({"stats":[{"message":"Won","game_type":null,"screen_name":"Game","argument_type":null,)"
              R"("argument_value":null,"subgame":null,"payload":{"draw":"1card","moves":"42"},)"
              R"("created_at":"2026-01-02T03:04:05.0000000Z","app_version":"3.1.0","type":"0","offline":false,"session_id":3},)"
              R"({"message":"","game_type":null,"screen_name":null,"argument_type":null,"argument_value":null,"subgame":null,)"
              R"("payload":{"tier":"gold )" "\xC3\xA9" R"("},"created_at":")" + DateTime::ToRoundTrip(now) +
                  R"(","app_version":"3.1.0","type":"1","offline":false,"session_id":0}]})");
    EXPECT_TRUE(t.Queue().Events().empty());
}

TEST_F(ZendroAnalyticsTrackerTest, BatchesOfFiftyBackToBack) {
    auto& t = Make();
    t.Initialize();
    // The session is opened first, so that the 14.5 s below measure the batching delay alone.
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !t.NeedToCreateSession(); }));
    for (int i = 0; i < 120; ++i) Log("E" + std::to_string(i));
    EXPECT_TRUE(t.SendLoopIsActive());
    RunFor(scheduler, 14.5);
    EXPECT_TRUE(Batches().empty());  // the batching delay
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !t.SendLoopIsActive(); }));
    auto batches = Batches();
    // 120 records make 50 + 50 + 20. The last entry of the third batch is number 100 + 19, hence
    // E119.
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0]["stats"].size(), 50u);
    EXPECT_EQ(batches[1]["stats"].size(), 50u);
    EXPECT_EQ(batches[2]["stats"].size(), 20u);
    EXPECT_EQ(batches[0]["stats"][0]["message"], "E0");
    EXPECT_EQ(batches[2]["stats"][19]["message"], "E119");
    EXPECT_TRUE(t.Queue().Events().empty());
    EXPECT_EQ(t.Queue().binaryQueue->ElementCount(), 0);
}

TEST_F(ZendroAnalyticsTrackerTest, FailedUploadKeepsEverythingAndRetriesAfterThirtySeconds) {
    std::atomic<int> statsStatus{500};
    server.Respond([&](const RecordedRequest& r) {
        if (r.path == "/api/sessions.json") return Reply{200, "{}"};
        return Reply{statsStatus.load(), "{}"};
    });
    // Has to be set before Make, since the tracker takes its delay from these defaults. At one
    // second, the delay cannot be mistaken for the thirty-second pause after a failure.
    remoteDefaults = R"({"analytics_batching_delay":1000})";
    auto& t = Make();
    t.Initialize();
    EXPECT_EQ(t.BatchingDelay(), 1000);
    Log("A");
    Log("B");
    ASSERT_TRUE(RunUntil(scheduler, [&] { return Batches().size() == 1 && HttpTransportIdle(); }));
    EXPECT_EQ(t.Queue().Events().size(), 2u);
    EXPECT_EQ(t.Queue().binaryQueue->ElementCount(), 2);
    Log("C");
    // A new record does not shorten the pause: after 29 s there is still only the one failed
    // upload.
    RunFor(scheduler, 29);
    EXPECT_EQ(Batches().size(), 1u);
    // The handler reads this value at each request, so the change applies from the next upload on.
    statsStatus = 200;
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !t.SendLoopIsActive(); }));
    auto batches = Batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1]["stats"].size(), 3u);  // rebuilt from the head: the later record came along
    EXPECT_EQ(t.Queue().binaryQueue->ElementCount(), 0);
}

TEST_F(ZendroAnalyticsTrackerTest, AnswerCutOffKeepsTheRecordsForTheNextAttempt) {
    std::atomic<int> uploads{0};
    server.Respond([&](const RecordedRequest& r) {
        if (r.path == "/api/sessions.json") return Reply{200, "{}"};
        // The third field is true for the first upload only and cuts its answer off. Status 200 is
        // not enough then: the tracker treats the upload as failed and sends the record again.
        return Reply{200, "{}", uploads++ == 0};
    });
    auto& t = Make();
    t.Initialize();
    Log("A");
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !t.SendLoopIsActive(); }));
    EXPECT_EQ(uploads.load(), 2);  // delivered twice: at least once
    EXPECT_EQ(t.Queue().binaryQueue->ElementCount(), 0);
}

TEST_F(ZendroAnalyticsTrackerTest, UnauthorisedUploadReopensTheSession) {
    std::atomic<int> uploads{0};
    server.Respond([&](const RecordedRequest& r) {
        if (r.path == "/api/sessions.json") return Reply{200, R"({"orv_user_id":"u"})"};
        return Reply{uploads++ == 0 ? 401 : 200, "{}"};
    });
    auto& t = Make();
    t.Initialize();
    Log("A");
    // The counter rises when the request arrives, but the session is marked as needed only once
    // the 401 has been handled, so both are awaited.
    ASSERT_TRUE(RunUntil(scheduler, [&] { return uploads == 1 && t.NeedToCreateSession(); }));
    EXPECT_EQ(server.Count("/api/sessions.json"), 1u);
    // 30 s after the failure the session is opened again, and 10 s after that the upload repeats.
    RunFor(scheduler, 30.5);
    EXPECT_EQ(server.Count("/api/sessions.json"), 2u);
    EXPECT_EQ(uploads.load(), 1);
    // 30.5 s and 9 s add up to 39.5 s, just short of the 40 s at which the upload is repeated.
    RunFor(scheduler, 9);
    EXPECT_EQ(uploads.load(), 1);
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !t.SendLoopIsActive(); }));
    EXPECT_EQ(uploads.load(), 2);
    EXPECT_TRUE(t.Queue().Events().empty());
}

TEST_F(ZendroAnalyticsTrackerTest, BannerImpressionsWaitForAnotherRecord) {
    auto& t = Make();
    t.Initialize();
    // The run started by Initialize has to end first; otherwise the loop could be active for a
    // reason other than the records logged below.
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !t.SendLoopIsActive() && !t.NeedToCreateSession(); }));
    // This record is queued without starting the send loop. It goes out with the next record that
    // does start it, and keeps its place ahead of that one.
    Log("Ad_Impression_Banner");
    EXPECT_FALSE(t.SendLoopIsActive());
    RunFor(scheduler, 60);
    EXPECT_TRUE(Batches().empty());
    Log("Other");
    EXPECT_TRUE(t.SendLoopIsActive());
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !t.SendLoopIsActive(); }));
    auto batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0]["stats"].size(), 2u);
    EXPECT_EQ(batches[0]["stats"][0]["message"], "Ad_Impression_Banner");
}

TEST_F(ZendroAnalyticsTrackerTest, EmulatedNoInternetSendsNothing) {
    LogCapture log;
    auto& t = Make(true, true);
    t.Initialize();
    Log("A");
    RunFor(scheduler, 120);
    EXPECT_EQ(server.Count("/api/stats.json"), 0u);
    EXPECT_EQ(t.Queue().Events().size(), 1u);
    // The loop does not give up: it builds the batch again after each failed attempt, at least
    // three times in 120 s, while the record stays queued.
    EXPECT_GE(log.Count("Sending 1 events to server"), 3u);
    // The emulation does not touch the record's own offline flag, which is logged as False here.
    EXPECT_TRUE(log.Contains("ZendroAnalytics - logging event \"A\" offline: False \npayload:null"));
}

TEST_F(ZendroAnalyticsTrackerTest, OfflineFlagFollowsReachability) {
    device.reachability = [] { return NetworkReachability::NotReachable; };
    auto& t = Make(true);
    t.Initialize();
    Log("A");
    // Checked without moving the scheduler: the flag is fixed when the record is logged, not when
    // it is sent.
    EXPECT_TRUE(t.Queue().Events().back().Offline);
}

TEST_F(ZendroAnalyticsTrackerTest, ConcurrentSessionCallersShareOneRequest) {
    auto& t = Make();
    auto a = StartTask(scheduler, t.CreateSession());
    // Started while the first call is still waiting for its answer. The second caller joins that
    // request, and both get its result.
    auto b = StartTask(scheduler, t.CreateSession());
    ASSERT_TRUE(RunUntil(scheduler, [&] { return a->done && b->done; }));
    EXPECT_TRUE(*a->value && *b->value);
    EXPECT_EQ(server.Count("/api/sessions.json"), 1u);
}

TEST_F(ZendroAnalyticsTrackerTest, SessionRetriesEveryTenSecondsUntilAccepted) {
    std::atomic<int> attempts{0};
    // Three answers in turn: an error status, a 200 whose body is not JSON, and a valid one. The
    // second counts as a failure too, so three attempts are needed. An empty object, as other
    // tests answer, is accepted.
    server.Respond([&](const RecordedRequest&) {
        int n = attempts++;
        if (n == 0) return Reply{500, ""};
        if (n == 1) return Reply{200, "garbage"};
        return Reply{200, R"({"orv_user_id":"late"})"};
    });
    auto& t = Make();
    auto s = StartTask(scheduler, t.CreateSession());
    RunFor(scheduler, 9.5);
    EXPECT_EQ(attempts.load(), 1);
    ASSERT_TRUE(RunUntil(scheduler, [&] { return s->done; }));
    EXPECT_EQ(attempts.load(), 3);
    EXPECT_EQ(t.UserId(), "late");
}

TEST_F(ZendroAnalyticsTrackerTest, WarningRecordsAreSentButNotCountedInTheFile) {
    auto& t = Make();
    t.Initialize();
    for (int i = 0; i < 48; ++i) Log("E" + std::to_string(i));
    Stat w1, w2;
    w1.Message = "Analytics_SaveQueue_TooMuchTime";
    w1.WarningEvent = true;
    w2.Message = "Analytics_LoadQueue_Exception";
    w2.WarningEvent = true;
    // Warning records join the queue in memory but are not written to the file. Memory then holds
    // 48 + 2 + 7 = 57 records and the file 55.
    t.Queue().LogSaveQueueWarning(w1);
    t.Queue().LogSaveQueueWarning(w2);
    for (int i = 48; i < 55; ++i) Log("E" + std::to_string(i));
    EXPECT_EQ(t.Queue().binaryQueue->ElementCount(), 55);
    std::atomic<int> uploads{0};
    server.Respond([&](const RecordedRequest& r) {
        if (r.path == "/api/sessions.json") return Reply{200, "{}"};
        // Only the first batch is accepted. The 503 keeps the second one queued, so the state left
        // by the first removal can be checked.
        return Reply{uploads++ == 0 ? 200 : 503, "{}"};
    });
    ASSERT_TRUE(RunUntil(scheduler, [&] { return uploads == 2 && HttpTransportIdle(); }));
    EXPECT_EQ(Batches()[0]["stats"].size(), 50u);
    EXPECT_EQ(t.Queue().Events().size(), 7u);
    // Taking 50 off the file instead of 48 would leave 5 and drop E48 and E49, which have not been
    // sent; a restart would then lose them.
    EXPECT_EQ(t.Queue().binaryQueue->ElementCount(), 7);  // 50 sent, 48 of them from the file
}

TEST_F(ZendroAnalyticsTrackerTest, GameServerPathUploadsWithTheToken) {
    // With a token already stored no install call is made, so the upload is the only request.
    store.SetString("ORV_GameServer_Token", "tok-secret");
    UseGameServer();
    device.reachability = [] { return NetworkReachability::ViaCarrierDataNetwork; };
    auto& t = Make();
    t.Initialize();
    t.SetUserProperty("k", "v");  // not recorded with the game server
    analytics::Event e;
    e.Name = "Resume";
    e.GameType = "Solitaire";
    t.LogEvent(e, DateTime::FromUtc(2026, 5, 6, 7, 8, 9));
    ASSERT_EQ(t.Queue().Events().size(), 1u);
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !t.SendLoopIsActive(); }));
    EXPECT_EQ(server.Count("/api/sessions.json"), 0u);
    EXPECT_EQ(server.Count("/api/stats.json"), 0u);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/v1/events/log");
    // The game server has its own wire form: the token and the wifi flag stand beside the list,
    // and the record's message is called name. The flag is false because the device reports a
    // carrier network.
    EXPECT_EQ(requests[0].body,
              R"({"token":"tok-secret","wifi":false,"events":[{"name":"Resume","created_at":"2026-05-06T07:08:09.0000000Z",)"
              R"("app_version":"3.1.0","offline":false,"session_id":3,"game_type":"Solitaire","screen_name":null,)"
              R"("argument_type":null,"argument_value":null,"subgame":null,"payload":null}]})");
}

TEST_F(ZendroAnalyticsTrackerTest, GameServerUploadWaitsForTheInstallCall) {
    UseGameServer();
    auto& t = Make();
    t.Initialize();
    Log("A");
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !t.SendLoopIsActive(); }));
    std::vector<std::string> paths;
    for (auto& r : server.Requests()) paths.push_back(r.path);
    // No token is stored here, so the install call must come first. Comparing the whole list
    // checks the order and also rules out a session request.
    EXPECT_EQ(paths, (std::vector<std::string>{"/api/v1/install", "/api/v1/events/log"}));
}

TEST_F(ZendroAnalyticsTrackerTest, RecordsSurviveARestartAndAreSentThen) {
    auto& first = Make(true);
    first.Initialize();
    Log("Before");
    Log("Restart");
    // Destroys the first tracker, after which the reference first must not be used. The second one
    // finds the records in the queue file.
    tracker.reset();
    auto& second = Make();
    second.Initialize();
    // The records are back as soon as Initialize returns, and they start the send loop without a
    // new record being logged.
    EXPECT_EQ(second.Queue().Events().size(), 2u);
    ASSERT_TRUE(RunUntil(scheduler, [&] { return !second.SendLoopIsActive(); }));
    auto batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]["stats"][0]["message"], "Before");
    EXPECT_EQ(batches[0]["stats"][1]["message"], "Restart");
}

}  // namespace

}  // namespace solitaire
