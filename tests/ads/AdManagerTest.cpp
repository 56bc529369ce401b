/*
 * Drives the ad manager on a simulated SDK and clock, and checks its records, its SDK calls and
 * the moments at which it calls the game back. A test first sets remote configuration and SDK
 * behaviour, then builds the manager with Make() and moves time on with Advance(). By default
 * initialisation ends at about 0.5 s and the interstitial is loaded at 1.5 s; the rewarded video
 * is requested at 10.5 s and loaded a second later, hence the waits of 1.6 s and 11.6 s. Taking
 * records empties the collection, so a check sees only what came since the one before.
 */
#include "AdsFixture.h"
#include "tests/support/LogCapture.h"

namespace solitaire {

using namespace solitaire::ads;

namespace {
const std::string Network = "Stand-in Network";
}

TEST_F(AdsTest, StartUpWaitsForTheSdkThenPrefetchesBothFormats) {
    std::vector<bool> initializedWhenRaised;
    // The event is reached through the class, so the subscription is in place before Make() builds
    // the manager. The list shows both that the event came once and that Initialized was already
    // set by then.
    Subscription<> completed(AdManager::InitializeCompleted(), [&] { initializedWhenRaised.push_back(manager->Initialized); });
    Make();
    // One step short of 0.5 s, then a little past it: the two checks together pin down the end of
    // initialisation.
    Advance(0.5 - Step);
    EXPECT_FALSE(manager->Initialized);
    Advance(0.1);
    ASSERT_TRUE(manager->Initialized);
    EXPECT_EQ(initializedWhenRaised, std::vector<bool>{true});

    // Takes the records out to look at the measured time, which the expected ones give only as
    // "#", and then puts them back into the tracker for ExpectRecords to find.
    std::vector<analytics::Event> started = TakeRecords();
    ASSERT_FALSE(started.empty());
    EXPECT_GE(std::stod(started[0].Payload->at("time")), 500.0);  // milliseconds the SDK took
    tracker->received.assign(started.begin(), started.end());
    ExpectRecords({{"Ad_Manager_Initialized", AdParams{{"time", "#"}, {"name", "Mediation"}}},
                   {"Ad_Request_Interstitial",
                    AdParams{{"count", "1"}, {"adunit", "inter-express"}, {"funnel_id", "1"}, {"retry", "False"}}}});

    Advance(1.0);
    ExpectRecords({{"Ad_Request_Success_Interstitial", AdParams{{"count", "1"}, {"adunit", "inter-express"}, {"time", "#"},
                                                                {"funnel_id", "1"}, {"network", Network}}}});
    EXPECT_TRUE(manager->HasCachedInterstitial());

    Advance(10.0);  // the rewarded video's prefetch waits 10 s after initialisation
    // The count is kept per format and starts at 1 here, while the funnel identifier comes from
    // one counter shared by both formats and is already 2. The settings hold that counter.
    ExpectRecords({{"Ad_Request_Rewarded", AdParams{{"count", "1"}, {"adunit", "rewarded-1"}, {"funnel_id", "2"}, {"retry", "False"}}},
                   {"Ad_Request_Success_Rewarded", AdParams{{"count", "1"}, {"adunit", "rewarded-1"}, {"time", "#"},
                                                            {"funnel_id", "2"}, {"network", Network}}}});
    EXPECT_EQ(settings.GetInt(AdManager::FunnelIdCounterPrefsKey), 2);
    EXPECT_EQ(manager->AdvertisingId, "idfa-1");
}

// The first deal waits for the close of the advertisement; the second, about 5 s into a cap of 30
// s, goes ahead without one.
TEST_F(AdsTest, ANewGameWithinTheFrequencyCapDealsAtOnce) {
    remoteDefaults["ads_interstitial_frequency_cap"] = 30;
    // With both times at 0 an advertisement can be closed one Step after its show.
    behaviour.interstitial.presentSeconds = 0;
    behaviour.interstitial.closeAfterSeconds = 0;
    Make();
    Advance(1.6);
    TakeRecords();

    int deals = 0;
    manager->ShowAdForPlacement(AdManagerScript::NewGamePlacement, [&] { ++deals; });
    EXPECT_EQ(deals, 0);  // the advertisement comes first
    Advance(Step);
    ASSERT_TRUE(sdk->TapClose());
    EXPECT_EQ(deals, 1);
    AdParams show{{"count", "1"}, {"placement", "new_game"}, {"funnel_id", "1"}};
    AdParams shown = show;
    shown["network"] = Network;
    AdParams closed = shown;
    closed["time"] = "#";
    // Closing also starts the load of the next interstitial, so its request arrives in the same
    // batch, now with the regular unit and a new funnel identifier.
    ExpectRecords({{"Ad_Call_Interstitial", show},
                   {"Ad_Call_Success_Interstitial", shown},
                   {"Ad_Impression_Interstitial", shown},
                   {"Ad_Close_Interstitial", closed},
                   {"Ad_Request_Interstitial", AdParams{{"count", "2"}, {"adunit", "inter-1"}, {"funnel_id", "2"}, {"retry", "False"}}}});

    Advance(5.0 - Step);  // five seconds after the show
    TakeRecords();
    manager->ShowAdForPlacement(AdManagerScript::NewGamePlacement, [&] { ++deals; });
    EXPECT_EQ(deals, 2);
    // A refused call still counts as a call, hence count 2. Its funnel identifier is that of the
    // interstitial loaded since the close.
    AdParams capped{{"count", "2"}, {"placement", "new_game"}, {"funnel_id", "2"}};
    ExpectRecords({{"Ad_Call_Interstitial", capped}, {"Ad_Call_Fail_FrequencyCap_Interstitial", capped}});
    Advance(1.1);
    ExpectRecords({{"AdShow", std::nullopt}});  // the game event, a second after the request

    // Another placement records "AdShow" and goes on at once.
    manager->ShowAdForPlacement("settings", [&] { ++deals; });
    EXPECT_EQ(deals, 3);
    Advance(1.1);
    EXPECT_EQ(TakeNames(), std::vector<std::string>{"AdShow"});
}

// Each case makes two loads: the prefetch at start-up and the one the close sets off. An empty
// express unit makes even the first load use the regular one, and a regular unit from remote
// configuration replaces inter-1 in both.
TEST_F(AdsTest, OnlyTheFirstInterstitialLoadOfARunUsesTheExpressUnit) {
    struct Case {
        const char* name;
        std::string express;
        std::string remoteRegular;  // a regular unit set by remote configuration
        std::vector<std::string> loads;
    };
    const Case cases[] = {
        {"express configured", "inter-express", "", {"LoadInterstitial inter-express", "LoadInterstitial inter-1"}},
        {"no express unit", "", "", {"LoadInterstitial inter-1", "LoadInterstitial inter-1"}},
        {"remote regular unit", "", "inter-remote", {"LoadInterstitial inter-remote", "LoadInterstitial inter-remote"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        units.androidExpressInterstitialId = c.express;
        if (!c.remoteRegular.empty()) remoteDefaults["ads_mediation_android_interstitial_id"] = c.remoteRegular;
        behaviour.interstitial.presentSeconds = 0;
        behaviour.interstitial.closeAfterSeconds = 0;
        Make();
        Advance(1.6);
        manager->ShowInterstitial("new_game", [] {});
        Advance(Step);
        ASSERT_TRUE(sdk->TapClose());
        // Longer than the 1 s a load takes, so the second success record is there for the
        // comparison below.
        Advance(1.1);
        std::vector<std::string> loads;
        for (const auto& call : SdkCalls())
            if (call.rfind("LoadInterstitial", 0) == 0) loads.push_back(call);
        EXPECT_EQ(loads, c.loads);
        std::vector<std::string> requested;
        // Rebuilds the text of the SDK call from the record's unit, so that one expected list
        // serves for both the calls and the records.
        for (const auto& e : TakeRecords())
            if (e.Name == "Ad_Request_Success_Interstitial") requested.push_back("LoadInterstitial " + e.Payload->at("adunit"));
        EXPECT_EQ(requested, c.loads);  // the records name the unit that was loaded
    }
}

// The prefetch goes out at 0.5 s and fails at 1.5 s; the show at 2 s starts a load that fails at 3
// s. Only the first failure may schedule a retry, so one request is due at 6.5 s and none at 8 s.
TEST_F(AdsTest, FailuresWhileARetryIsPendingScheduleOneRetry) {
    remoteDefaults["ads_interstitial_retry_timeout"] = 5;
    behaviour.interstitial.fillRate = 0;
    // Used in turn: the first failed load reports 204, the second -1009.
    behaviour.interstitial.failureCodes = {204, -1009};
    build.rewardedVideoPrefetchDelay = 100;  // only interstitials here
    Make();
    Advance(2.0);  // the prefetch failed at 1.5 s: a retry waits until 6.5 s
    EXPECT_TRUE(manager->InterstitialRetryRequestPending());
    manager->ShowInterstitial("new_game", [] {});  // nothing to show: a load of its own, which fails too
    Advance(4.0);
    AdParams failed{{"count", "1"}, {"adunit", "inter-express"}, {"time", "#"}, {"funnel_id", "1"}, {"error", "code: 204"}};
    // The call names funnel 1, that of the last load begun before it; the load it sets off then
    // takes 2.
    AdParams call{{"count", "1"}, {"placement", "new_game"}, {"funnel_id", "1"}};
    ExpectRecords({{"Ad_Manager_Initialized", AdParams{{"time", "#"}, {"name", "Mediation"}}},
                   {"Ad_Request_Interstitial", AdParams{{"count", "1"}, {"adunit", "inter-express"}, {"funnel_id", "1"}, {"retry", "False"}}},
                   {"Ad_Request_FailedToLoad_Interstitial", failed},
                   {"Ad_Call_Interstitial", call},
                   {"Ad_Call_Fail_NoAdToShow_Interstitial", call},
                   {"Ad_Request_Interstitial", AdParams{{"count", "2"}, {"adunit", "inter-1"}, {"funnel_id", "2"}, {"retry", "False"}}},
                   {"Ad_Request_FailedToLoad_Interstitial",
                    AdParams{{"count", "2"}, {"adunit", "inter-1"}, {"time", "#"}, {"funnel_id", "2"}, {"error", "code: -1009"}}}});

    Advance(0.6);  // 6.6 s: the one retry
    ExpectRecords({{"Ad_Request_Interstitial", AdParams{{"count", "3"}, {"adunit", "inter-1"}, {"funnel_id", "3"}, {"retry", "True"}}}});
    Advance(1.0);  // it fails as well: that failure schedules the next retry, after twice the delay
    EXPECT_EQ(TakeNames(), std::vector<std::string>{"Ad_Request_FailedToLoad_Interstitial"});
    EXPECT_TRUE(manager->InterstitialRetryRequestPending());
    // The clock stands at 7.6 s. The retry failed at 7.5 s, so the doubled wait of 10 s ends at
    // 17.5 s. Silence up to 12.6 s rules out both another plain 5 s wait and a leftover retry from
    // the failure at 3 s.
    Advance(5.0);
    EXPECT_TRUE(TakeNames().empty());
    Advance(5.0);
    EXPECT_EQ(TakeNames(), std::vector<std::string>{"Ad_Request_Interstitial"});
}

// The values 0, -5 and 1e20 are refused and the first wait is 20 s instead; 1 is used as it
// stands. From either start the waits must grow to 300 s and stay there.
TEST_F(AdsTest, ALoadThatKeepsFailingBacksOffWhateverTheConfigurationSays) {
    struct Case {
        const char* name;
        nlohmann::json retryTimeout;  // remote configuration's value; null: not set
        double firstDelay;            // what the manager waits after the first failure
    };
    const Case cases[] = {{"zero", 0, 20}, {"negative", -5, 20}, {"huge", 1e20, 20}, {"one second", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        remoteDefaults["ads_interstitial_retry_timeout"] = c.retryTimeout;
        behaviour.interstitial.fillRate = 0;
        // A load that fails at once leaves the wait alone as the gap between two requests.
        behaviour.interstitial.loadSeconds = 0;
        build.rewardedVideoPrefetchDelay = 3600;
        // Set up before Make(), so that a refusal logged during start-up is caught as well.
        LogCapture log;
        Make();
        std::vector<double> requests;  // the first is the prefetch, then one retry per failure
        // The clock is read every 0.5 s, so a request time can be late by that much; the tolerance
        // of 0.6 s below covers it. Thirteen requests give twelve waits, and the three hours only
        // keep the loop from running on if requests stop.
        for (double t = 0; t < 3 * 3600 && requests.size() < 13; t += 0.5) {
            Advance(0.5);
            for (const auto& name : TakeNames())
                if (name == "Ad_Request_Interstitial") requests.push_back(t + 0.5);
        }
        std::vector<double> waits;
        for (size_t i = 1; i < requests.size(); ++i) waits.push_back(requests[i] - requests[i - 1]);
        // Ten waits reach the cap even from 1 s: doubled each time they run 1, 2, 4 and so on up
        // to 256, and the tenth would be 512 but is held at 300.
        ASSERT_GE(waits.size(), 10u);
        EXPECT_NEAR(waits[0], c.firstDelay, 0.6);
        for (size_t i = 1; i < waits.size(); ++i) {
            EXPECT_GE(waits[i] + 0.6, waits[i - 1]) << "never shorter than the wait before";
            EXPECT_LE(waits[i], std::max(c.firstDelay, 300.0) + 0.6) << "growing to a cap";
        }
        EXPECT_NEAR(waits.back(), 300, 0.6);
        // A first wait of 20 s marks the cases whose value was refused. The key must be logged
        // once, not again for each of the retries that followed.
        if (c.firstDelay == 20) {
            EXPECT_EQ(log.Count("ads_interstitial_retry_timeout"), 1u) << "refused once, with its key";
        }
    }
}

// A banner asked for too early has to be remembered with its position until the SDK is ready, and
// forgotten again if it is hidden in the meantime.
TEST_F(AdsTest, ABannerAskedForBeforeInitialisationShowsOnceItIsDone) {
    struct Case {
        const char* name;
        std::optional<BannerPosition> asked;  // none: the manager's own position
        bool hideInBetween;
        const char* created;                  // where the banner is made, none when it is not
    };
    const Case cases[] = {{"shown", std::nullopt, false, "Bottom"},
                          {"shown at the top", BannerPosition::Top, false, "Top"},
                          {"hidden again before initialisation", std::nullopt, true, nullptr}};
    for (const Case& c : cases) {
        const bool hideInBetween = c.hideInBetween;
        SCOPED_TRACE(c.name);
        Fresh();
        Make();
        if (c.asked)
            manager->ShowBanner(*c.asked);
        else
            manager->ShowBanner();
        if (hideInBetween) manager->HideBanner();
        // Half of the time initialisation takes: the SDK has been told to start, but must not have
        // been asked for a banner yet.
        Advance(0.25);
        EXPECT_TRUE(SdkCalls() == (std::vector<std::string>{"SetSdkKey", "Initialize"}));  // nothing shown yet
        Advance(1.5);
        EXPECT_EQ(sdk->BannerOnScreen(), !hideInBetween);
        std::vector<std::string> created;
        // The log holds one JSON object per line; the position is read from the entries whose call
        // is CreateBanner. More than one entry would mean that the banner was made twice.
        std::ifstream log(folder / StandInMediationSdk::LogFileName);
        for (std::string line; std::getline(log, line);)
            if (auto j = nlohmann::json::parse(line); j.value("call", "") == "CreateBanner") created.push_back(j["position"]);
        // The null check comes first because a std::string cannot be built from a null pointer;
        // null stands for an empty list, no banner made.
        EXPECT_EQ(created, c.created ? std::vector<std::string>{c.created} : std::vector<std::string>{});
        std::vector<analytics::Event> impressions;
        for (const auto& e : TakeRecords())
            if (e.Name.find("Banner") != std::string::npos) impressions.push_back(e);
        if (hideInBetween) {
            EXPECT_TRUE(impressions.empty());
            // Nothing is on screen in this case, so the tap below would find no banner.
            continue;
        }
        ASSERT_EQ(impressions.size(), 1u);
        EXPECT_EQ(impressions[0].Name, "Ad_Impression_Banner");
        EXPECT_EQ(*impressions[0].Payload, (AdParams{{"network", Network}}));
        ASSERT_TRUE(sdk->TapBanner());
        ExpectRecords({{"Ad_Click_Banner", AdParams{{"network", Network}}}});
    }
}

// The setting moves the callback from the close to the show. It is counted at each stage, because
// a callback given at the show must not be followed by a second one at the close.
TEST_F(AdsTest, WithTheImmediateCallbackTheGameGoesOnAtTheShowAndOnlyOnce) {
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "immediate callback" : "callback at the close");
        Fresh();
        remoteDefaults["ads_interstitial_immediate_callback"] = immediate;
        Make();
        Advance(1.6);
        int completed = 0;
        manager->ShowInterstitial("new_game", [&] { ++completed; });
        EXPECT_EQ(completed, immediate ? 1 : 0);
        Advance(2.5);  // on screen, countdown over
        EXPECT_EQ(completed, immediate ? 1 : 0);
        ASSERT_TRUE(sdk->TapClose());
        EXPECT_EQ(completed, 1);
        // Longer than the 1.5 s for which the showing flag outlasts the close, so the flag must be
        // down again.
        Advance(2.0);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(manager->AdShowingInProgress);
    }
}

// The cases differ in the moment or the setup of the show: before initialisation, with no ad
// units, in the middle of a load (0.5 to 1.5 s for the interstitial, 10.5 to 11.5 s for the
// rewarded video), or after a load that found nothing.
TEST_F(AdsTest, ShowsThatFindNothingToShowCompleteAtOnce) {
    struct Case {
        const char* failure;
        bool rewarded;
        // Runs after Fresh(), so that units or a fill rate changed by one case do not reach the
        // next.
        std::function<void(AdsTest&)> arrange;
        // True only after a failed load. In the StillLoading cases a load is under way already,
        // and without initialisation or units none is begun.
        bool requestsAgain;
    };
    const Case cases[] = {
        {"NotInitialized", false, [](AdsTest& t) { t.Make(); }, false},
        {"NotInitialized", true, [](AdsTest& t) { t.Make(); }, false},
        {"NotEnabled", false, [](AdsTest& t) { t.units = {}; t.Make(); t.Advance(1.6); }, false},
        {"NotEnabled", true, [](AdsTest& t) { t.units = {}; t.Make(); t.Advance(1.6); }, false},
        {"StillLoading", false, [](AdsTest& t) { t.Make(); t.Advance(0.6); }, false},
        {"StillLoading", true, [](AdsTest& t) { t.Make(); t.Advance(10.6); }, false},
        {"NoAdToShow", false, [](AdsTest& t) { t.behaviour.interstitial.fillRate = 0; t.Make(); t.Advance(1.6); }, true},
        {"NoAdToShow", true, [](AdsTest& t) { t.behaviour.rewarded.fillRate = 0; t.Make(); t.Advance(11.6); }, true},
    };
    for (const Case& c : cases) {
        const std::string format = c.rewarded ? "Rewarded" : "Interstitial";
        SCOPED_TRACE(std::string(c.failure) + " " + format);
        Fresh();
        c.arrange(*this);
        TakeRecords();
        std::vector<bool> results;
        if (c.rewarded)
            manager->ShowRewardedVideo("shop", [&](bool rewarded) { results.push_back(rewarded); });
        else
            manager->ShowInterstitial("shop", [&] { results.push_back(true); });
        EXPECT_EQ(results, std::vector<bool>{!c.rewarded});  // at once; a rewarded video rewards nothing
        std::vector<std::string> expected{"Ad_Call_" + format, "Ad_Call_Fail_" + std::string(c.failure) + "_" + format};
        if (c.requestsAgain) expected.push_back("Ad_Request_" + format);
        EXPECT_EQ(TakeNames(), expected);
        // No show began, so the blocker must not have been switched on, not even for a moment.
        EXPECT_TRUE(blockerStates.empty());
    }
}

TEST_F(AdsTest, ADisplayFailureCompletesTheShowAndLoadsTheNext) {
    behaviour.interstitial.displayFails = true;
    Make();
    Advance(1.6);
    TakeRecords();
    int completed = 0;
    manager->ShowInterstitial("new_game", [&] { ++completed; });
    // There is no tap on the close button here: the failure itself has to complete the show and
    // lift the blocker.
    Advance(0.3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(blockerStates, (std::vector<bool>{true, false}));
    AdParams shown{{"count", "1"}, {"placement", "new_game"}, {"funnel_id", "1"}, {"network", Network}};
    // The failed show keeps its success record, since the call did find an advertisement, but it
    // gets neither an impression nor a close.
    AdParams failed = shown;
    failed["error"] = "code: -23";
    ExpectRecords({{"Ad_Call_Interstitial", AdParams{{"count", "1"}, {"placement", "new_game"}, {"funnel_id", "1"}}},
                   {"Ad_Call_Success_Interstitial", shown},
                   {"Ad_FailedToDisplay_Interstitial", failed},
                   {"Ad_Request_Interstitial", AdParams{{"count", "2"}, {"adunit", "inter-1"}, {"funnel_id", "2"}, {"retry", "False"}}}});

    // The adapter's own readiness check, when the SDK has nothing for the unit it loaded last.
    std::vector<std::string> errors;
    Subscription<const std::string&> failure(provider->InterstitialAdFailedToDisplay,
                                             [&](const std::string& e) { errors.push_back(e); });
    int called = 0;
    // Goes to the provider directly, because the manager would stop at its own StillLoading check:
    // the next load began less than 0.3 s ago and takes 1 s. The callback must run even though the
    // check failed, or the caller would wait for it without end.
    provider->ShowInterstitialAd([&] { ++called; });
    EXPECT_EQ(errors, std::vector<std::string>{"IsInterstitialReady check failed"});
    EXPECT_EQ(called, 1);
}

TEST_F(AdsTest, TheShowingFlagOutlastsEachShowByOneAndAHalfSecondsOfRealTime) {
    behaviour.interstitial.presentSeconds = 0;
    behaviour.interstitial.closeAfterSeconds = 0;
    Make();
    Advance(1.6);
    manager->ShowInterstitial("new_game", [] {});
    EXPECT_TRUE(manager->AdShowingInProgress);
    EXPECT_EQ(blockerStates, std::vector<bool>{true});
    // A tap on the blocker while it is up is recorded without a payload.
    manager->OnBlockerClick();
    std::vector<analytics::Event> records = TakeRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().Name, "Ad_Blocker_Click");
    EXPECT_FALSE(records.back().Payload);
    Advance(Step);
    ASSERT_TRUE(sdk->TapClose());
    EXPECT_EQ(blockerStates, (std::vector<bool>{true, false}));
    // The flag is checked two steps before the 1.5 s are over and again at their end, which pins
    // the reset to that short span.
    Advance(1.5 - 2 * Step);
    EXPECT_TRUE(manager->AdShowingInProgress);
    Advance(2 * Step);
    EXPECT_FALSE(manager->AdShowingInProgress);

    // A second advertisement within those 1.5 s: the first one's reset must not end it.
    Advance(1.0);  // the next one is loaded
    manager->ShowInterstitial("new_game", [] {});
    Advance(Step);
    ASSERT_TRUE(sdk->TapClose());
    // The wait lies between two limits: longer than the 1 s load, so that there is something to
    // show, and shorter than 1.5 s, so that the reset from the earlier close is still to come when
    // the new show begins.
    Advance(1.1);
    manager->ShowInterstitial("new_game", [] {});
    ASSERT_TRUE(manager->AdShowingInProgress);
    Advance(0.6);  // 1.7 s after the earlier close
    EXPECT_TRUE(manager->AdShowingInProgress);
    EXPECT_TRUE(sdk->FullScreenAdOnScreen());
}

TEST_F(AdsTest, RewardedVideosReportWhetherTheyRewarded) {
    for (bool displayFails : {false, true}) {
        SCOPED_TRACE(displayFails ? "display fails" : "watched to the end");
        Fresh();
        behaviour.rewarded.displayFails = displayFails;
        Make();
        Advance(11.6);
        TakeRecords();
        std::vector<bool> results;
        manager->ShowRewardedVideo("shop", [&](bool rewarded) { results.push_back(rewarded); });
        Advance(2.5);
        // After a failed display nothing is on screen, so the tap finds nothing to close. The
        // result was then reported by the failure and is false.
        EXPECT_EQ(sdk->TapClose(), !displayFails);
        EXPECT_EQ(results, std::vector<bool>{!displayFails});
        std::vector<std::string> expected{"Ad_Call_Rewarded", "Ad_Call_Success_Rewarded"};
        if (displayFails)
            expected.push_back("Ad_FailedToDisplay_Rewarded");
        else
            expected.insert(expected.end(), {"Ad_Impression_Rewarded", "Ad_Close_Rewarded"});
        // After a failed display this request follows the failure, so the 2.5 s above also cover
        // its load. After a full view it follows the tap, and no time passes for the load to end.
        expected.push_back("Ad_Request_Rewarded");  // the next one, at once
        if (displayFails) expected.push_back("Ad_Request_Success_Rewarded");  // loaded by the time of the tap
        EXPECT_EQ(TakeNames(), expected);
        // The time of the show is stored in both cases, even when the video was never displayed.
        EXPECT_TRUE(settings.HasKey(AdManager::RewardedShownTimePrefsKey));
    }
}

// What outlives a run is in the settings: the show times and the funnel counter. The call counters
// live in the manager and begin again at 1.
TEST_F(AdsTest, ShowTimesAndFunnelIdsCarryOverToTheNextRun) {
    remoteDefaults["ads_interstitial_frequency_cap"] = 30;
    behaviour.interstitial.presentSeconds = 0;
    behaviour.interstitial.closeAfterSeconds = 0;
    Make();
    Advance(1.6);
    manager->ShowInterstitial("new_game", [] {});
    Advance(Step);
    ASSERT_TRUE(sdk->TapClose());  // the next load takes funnel identifier 2
    Advance(5.0);

    // The show is now about 5 s old. The new manager has to read its time from the settings to
    // refuse the next one under the cap of 30 s.
    Restart();
    Advance(1.6);
    TakeRecords();
    int completed = 0;
    manager->ShowInterstitial("new_game", [&] { ++completed; });
    EXPECT_EQ(completed, 1);
    // Funnels 1 and 2 went to the two loads of the first run, so the prefetch after the restart
    // takes 3.
    AdParams capped{{"count", "1"}, {"placement", "new_game"}, {"funnel_id", "3"}};  // counters restart, funnels go on
    ExpectRecords({{"Ad_Call_Interstitial", capped}, {"Ad_Call_Fail_FrequencyCap_Interstitial", capped}});

    // A time that cannot be read counts as no show at all. The real one is still well within the
    // 30 s, so the success below proves that nothing else keeps it.
    settings.SetString(AdManager::InterstitialShownTimePrefsKey, "not a time");
    Restart();
    Advance(1.6);
    TakeRecords();
    manager->ShowInterstitial("new_game", [] {});
    EXPECT_EQ(TakeNames(), (std::vector<std::string>{"Ad_Call_Interstitial", "Ad_Call_Success_Interstitial"}));
}

TEST_F(AdsTest, AShowTimeInTheFutureCountsAsNow) {
    // The clock was set back a day since the last show: the cap runs from now, not for a day.
    remoteDefaults["ads_interstitial_frequency_cap"] = 30;
    remoteDefaults["ads_rewarded_video_frequency_cap"] = 30;
    behaviour.interstitial.presentSeconds = 0;
    behaviour.interstitial.closeAfterSeconds = 0;
    behaviour.rewarded.presentSeconds = 0;
    behaviour.rewarded.closeAfterSeconds = 0;
    const std::string tomorrow = DateTime::ToRoundTrip(now + std::chrono::hours(24));
    settings.SetString(AdManager::InterstitialShownTimePrefsKey, tomorrow);
    settings.SetString(AdManager::RewardedShownTimePrefsKey, tomorrow);
    Make();
    Advance(1.6);
    EXPECT_EQ(settings.GetString(AdManager::InterstitialShownTimePrefsKey), DateTime::ToRoundTrip(manager->InterstitialShownTime))
        << "the stored time is mended";
    TakeRecords();
    // The corrected time is at most 1.6 s old, so the cap refuses this show; 31 s later it has run
    // out.
    manager->ShowInterstitial("new_game", [] {});
    EXPECT_EQ(TakeNames(), (std::vector<std::string>{"Ad_Call_Interstitial", "Ad_Call_Fail_FrequencyCap_Interstitial"}));
    Advance(31);
    TakeRecords();
    manager->ShowInterstitial("new_game", [] {});
    EXPECT_EQ(TakeNames(), (std::vector<std::string>{"Ad_Call_Interstitial", "Ad_Call_Success_Interstitial"}));
    Advance(Step);
    ASSERT_TRUE(sdk->TapClose());
    Advance(10);
    TakeRecords();
    // The interstitial was shown about 10 s ago, yet the video goes through: each format is capped
    // by its own show time. The video's time, also set to tomorrow at the start, must have been
    // corrected more than 30 s ago.
    manager->ShowRewardedVideo("bonus", [](bool) {});
    EXPECT_EQ(TakeNames(), (std::vector<std::string>{"Ad_Call_Rewarded", "Ad_Call_Success_Rewarded"}));

    // And while the game runs: the clock goes back an hour after a show.
    Advance(Step);
    ASSERT_TRUE(sdk->TapClose());
    Advance(31);
    TakeRecords();
    manager->ShowInterstitial("new_game", [] {});
    Advance(Step);
    ASSERT_TRUE(sdk->TapClose());
    // The last show now lies an hour ahead of the clock, and after the next 31 s it is still
    // ahead. The show that finds it so is refused and starts the cap afresh, so only the one
    // another 31 s later succeeds.
    now -= std::chrono::hours(1);
    Advance(31);
    TakeRecords();
    manager->ShowInterstitial("new_game", [] {});
    EXPECT_EQ(TakeNames(), (std::vector<std::string>{"Ad_Call_Interstitial", "Ad_Call_Fail_FrequencyCap_Interstitial"}))
        << "counted from the moment the time was found in the future";
    Advance(31);
    TakeRecords();
    manager->ShowInterstitial("new_game", [] {});
    EXPECT_EQ(TakeNames(), (std::vector<std::string>{"Ad_Call_Interstitial", "Ad_Call_Success_Interstitial"}));
}

}  // namespace solitaire
