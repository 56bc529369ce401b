/*
 * Drives the ad manager and its mediation provider against StandInMediationSdk, which records the
 * calls it receives and answers loads after set delays. A test arranges settings, remote defaults
 * or behaviour first, builds the objects with Make and then moves time with Advance. Expectations
 * are read from the recorded calls, the sdk's own state or its load events.
 */
#include "AdsFixture.h"

#include "services/GameServerConnection.h"

namespace solitaire {

using namespace solitaire::ads;

namespace {
// Searching backwards from position 0 can match only at the very start, so a call that has the
// prefix later in its text stays. The list is taken by value, which leaves the caller's copy
// unchanged.
std::vector<std::string> Without(std::vector<std::string> calls, const std::string& prefix) {
    std::erase_if(calls, [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    return calls;
}
}  // namespace

// Each row starts with Fresh, so that what one row stores does not show in the next. The consent
// rows show how the stored number is passed on: 1 becomes true, 2 becomes false, and an unset key
// leaves the sdk without an answer.
TEST_F(AdsTest, TheSdkIsSetUpFromSettingsAndRemoteConfigurationOnceReady) {
    struct Case {
        const char* name;
        std::function<void(AdsTest&)> arrange;
        bool verbose;
        bool muted;
        std::optional<bool> consent;
        std::string userId;
    };
    const Case cases[] = {
        {"defaults", [](AdsTest&) {}, false, true, std::nullopt, ""},
        {"debug logs and consent given",
         [](AdsTest& t) {
             t.settings.SetInt(MediationAdProvider::EnableDebugLogsPrefsKey, 1);
             t.settings.SetInt(AdManager::GDPRConsentStatusPrefsKey, 1);
         },
         true, true, true, ""},
        {"sound allowed, consent refused",
         [](AdsTest& t) {
             t.remoteDefaults["ads_mediation_mute"] = false;
             t.settings.SetInt(AdManager::GDPRConsentStatusPrefsKey, 2);
         },
         false, false, false, ""},
        {"game server in use",
         [](AdsTest& t) {
             t.settings.SetString(gameserver::GameServerConnection::ExternalIdPrefsKey, "ext-42");
             // Both ids are present in this row; expecting "ext-42" shows that the game server's
             // id wins.
             t.analyticsUserId = "not this one";
         },
         false, true, std::nullopt, "ext-42"},
        {"analytics server's user", [](AdsTest& t) { t.analyticsUserId = "user-7"; }, false, true, std::nullopt, "user-7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.arrange(*this);
        std::unique_ptr<gameserver::GameServerConnection> connection;
        if (c.userId == "ext-42") {
            gameserver::GameServerConnection::Options options;
            options.useGameServer = true;
            options.settings = &settings;
            options.scheduler = &scheduler;
            connection = std::make_unique<gameserver::GameServerConnection>(options);
            gameServer = connection.get();
        }
        Make();
        Advance(0.6);
        std::vector<std::string> calls = SdkCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetVerboseLogging"), c.verbose ? 1 : 0);
        EXPECT_EQ(sdk->Muted(), c.muted);
        EXPECT_EQ(sdk->UserConsent(), c.consent);
        EXPECT_EQ(sdk->UserId(), c.userId);
        // The manager must go before the connection, which is destroyed at the end of this pass.
        // Clearing the pointer keeps the next row from seeing a dead object.
        manager.reset();
        gameServer = nullptr;
    }
}

TEST_F(AdsTest, TheBannerIsMadeAgainOnlyForAnotherPositionOrUnit) {
    Make();
    Advance(0.6);
    auto bannerCalls = [this] {
        std::vector<std::string> calls;
        for (const auto& c : SdkCalls())
            if (c.find("Banner") != std::string::npos) calls.push_back(c);
        return calls;
    };
    // Hiding keeps the banner alive, so the second ShowBanner with the same place and unit creates
    // nothing.
    manager->ShowBanner(BannerPosition::Bottom);
    manager->HideBanner();
    manager->ShowBanner(BannerPosition::Bottom);
    EXPECT_EQ(bannerCalls(), (std::vector<std::string>{"CreateBanner banner-1", "ShowBanner banner-1", "HideBanner banner-1",
                                                       "ShowBanner banner-1"}));
    manager->ShowBanner(BannerPosition::Top);
    // The position stays Top, so the rebuild that follows comes from the new unit id alone.
    remote->ApplyFetchedValues(nlohmann::json{{"ads_mediation_android_banner_id", "banner-2"}});
    manager->ShowBanner(BannerPosition::Top);
    std::vector<std::string> later = bannerCalls();
    later.erase(later.begin(), later.begin() + 4);
    EXPECT_EQ(later, (std::vector<std::string>{"DestroyBanner banner-1", "CreateBanner banner-1", "ShowBanner banner-1",
                                               "DestroyBanner banner-1", "CreateBanner banner-2", "ShowBanner banner-2"}));
    Advance(1.1);
    EXPECT_TRUE(sdk->BannerOnScreen());
    EXPECT_EQ(manager->GetBannerType(), BannerType::Banner);
    sdk->Behaviour().tablet = true;
    EXPECT_EQ(manager->GetBannerType(), BannerType::BigBanner);
}

TEST_F(AdsTest, TheStandInAnswersLoadsAsItsBehaviourSays) {
    behaviour.interstitial.fillRate = 0;
    // The codes are used in turn and start again at the end: three loads give 204, -1009, 204.
    behaviour.interstitial.failureCodes = {204, -1009};
    behaviour.interstitial.loadSeconds = 2;
    Make(false);
    std::vector<std::string> answers;
    Subscription<const std::string&> loaded(sdk->OnInterstitialLoaded, [&](const std::string& u) { answers.push_back(u + " loaded"); });
    Subscription<const std::string&, int> failed(sdk->OnInterstitialLoadFailed, [&](const std::string& u, int code) {
        answers.push_back(u + " failed " + std::to_string(code));
    });
    sdk->Initialize({});
    Advance(0.5);
    for (int i = 0; i < 3; ++i) {
        sdk->LoadInterstitial("u");
        // Stops one Step short of the two seconds. At i = 1 there is still just the answer to the
        // first load; the last Step brings the second.
        Advance(2.0 - Step);
        EXPECT_EQ(answers.size(), size_t(i));  // the load time is kept
        Advance(Step);
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"u failed 204", "u failed -1009", "u failed 204"}));

    // Changed at run time, as the headless script does: a half fill rate fills about half.
    sdk->Behaviour().interstitial.fillRate = 0.5;
    sdk->Behaviour().interstitial.loadSeconds = 0;
    sdk->Behaviour().interstitial.presentSeconds = 0;
    sdk->Behaviour().interstitial.closeAfterSeconds = 0;
    answers.clear();
    int fills = 0;
    for (int i = 0; i < 200; ++i) {
        sdk->LoadInterstitial("u");
        Advance(Step);
        // A failed load puts its own entry last, so an earlier "loaded" is not counted twice.
        if (!answers.empty() && answers.back() == "u loaded") {
            ++fills;
            sdk->ShowInterstitial("u");  // the shown advertisement frees the unit for the next load
            Advance(Step);
            ASSERT_TRUE(sdk->TapClose());
        }
    }
    // For 200 loads at 0.5 the mean is 100 and the standard deviation about 7, so these bounds lie
    // more than four deviations away and chance will hardly break them.
    EXPECT_GT(fills, 70);
    EXPECT_LT(fills, 130);
}

TEST_F(AdsTest, EveryCallReachesTheStandInsLogFile) {
    Make();
    manager->ShowBanner();
    Advance(1.6);
    manager->ShowInterstitial("new_game", [] {});
    Advance(0.3);
    ASSERT_TRUE(sdk->TapFullScreenAd());
    Advance(2.0);
    ASSERT_TRUE(sdk->TapClose());
    EXPECT_EQ(Without(SdkCalls(), "IsInterstitialReady"),
              (std::vector<std::string>{"SetSdkKey", "Initialize", "SetMuted", "CreateBanner banner-1", "ShowBanner banner-1",
                                        "LoadInterstitial inter-express", "ShowInterstitial inter-express",
                                        "TapAd inter-express", "TapClose inter-express", "LoadInterstitial inter-1"}));
    // The key itself is not written out.
    std::ifstream in(folder / StandInMediationSdk::LogFileName);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The closing quote is part of the search text, so the "keySet" member does not match it.
    EXPECT_EQ(text.find("\"key\""), std::string::npos);
    EXPECT_NE(text.find("\"keySet\":true"), std::string::npos);
}

}  // namespace solitaire
