/*
 * Checks how an ads configuration is read from JSON, both from the file in the source tree and
 * from literals in the tests. Load takes a path and FromJson a parsed document; both yield an
 * AdsConfig filled from the keys present, while keys left out keep their defaults. Input that
 * cannot be accepted raises AdsConfigError, whose text names the place of the bad value. The tests
 * share no state, so their order does not matter.
 */
#include "ads/AdsConfig.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <filesystem>

namespace solitaire {

using namespace solitaire::ads;

TEST(AdsConfigTest, TheShippedConfigurationNamesNoAdUnit) {
    AdsConfig config = AdsConfig::Load(std::filesystem::path(SOLITAIRE_TEST_SOURCE_DIR) / "config" / AdsConfig::FileName);
    const AdUnitsConfig& u = config.units;
    // Pointers let one loop check the eight ids without copying them, and a failure prints the id
    // that was filled in. sdkKey is not among them, so this test says nothing about it.
    for (const std::string* id : {&u.androidBannerId, &u.androidInterstitialId, &u.androidExpressInterstitialId,
                                  &u.androidRewardedVideoId, &u.iosBannerId, &u.iosInterstitialId,
                                  &u.iosExpressInterstitialId, &u.iosRewardedVideoId})
        EXPECT_TRUE(id->empty()) << *id;
    EXPECT_EQ(config.manager.bannerPosition, BannerPosition::Bottom);
    EXPECT_FLOAT_EQ(config.manager.rewardedVideoPrefetchDelay, 10);
}

TEST(AdsConfigTest, ValuesAreRead) {
    // The null sdkKey must be accepted and read as an empty string, unlike a value of the wrong
    // kind, such as a string for tablet, which the next test expects to be refused.
    AdsConfig config = AdsConfig::FromJson(nlohmann::json::parse(R"({
        "mediation": {"androidInterstitialId": "inter-1", "sdkKey": null},
        "manager": {"bannerPosition": "Top", "interstitialAutoRequestInSeconds": 3.5},
        "standIn": {"tablet": true, "interstitial": {"fillRate": 0.25, "failureCodes": [1, 2], "displayFails": true}}})"));
    EXPECT_EQ(config.units.androidInterstitialId, "inter-1");
    EXPECT_EQ(config.units.sdkKey, "");
    EXPECT_EQ(config.manager.bannerPosition, BannerPosition::Top);
    EXPECT_FLOAT_EQ(config.manager.interstitialAutoRequestInSeconds, 3.5f);
    EXPECT_TRUE(config.standIn.tablet);
    EXPECT_DOUBLE_EQ(config.standIn.interstitial.fillRate, 0.25);
    EXPECT_EQ(config.standIn.interstitial.failureCodes, (std::vector<int>{1, 2}));
    EXPECT_TRUE(config.standIn.interstitial.displayFails);
    EXPECT_DOUBLE_EQ(config.standIn.rewarded.fillRate, 1.0);  // untouched formats keep their defaults
}

TEST(AdsConfigTest, BadValuesAreRefusedWithTheirPlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    // 4294967301 is 2^32 + 5: cut to 32 bits it would become 5, which lies within 0 to 120, so a
    // range check made after narrowing would let it pass. The value 2.5 is within that range too
    // and is refused only because it is not whole.
    const Case cases[] = {
        {R"({"mediation": {"androidInterstitalId": "x"}})", "mediation: unknown key \"androidInterstitalId\""},
        {R"({"standIn": {"interstitial": {"fillRate": 2}}})", "standIn.interstitial: fillRate must lie between 0 and 1"},
        {R"({"standIn": {"banner": {"refreshSeconds": 0}}})",
         "standIn.banner.refreshSeconds must lie between 1 and 3600 seconds (it is 0)"},
        // Every timing has a range, and whole numbers are checked before they are narrowed.
        {R"({"manager": {"interstitialAutoRequestInSeconds": 0}})",
         "manager.interstitialAutoRequestInSeconds must lie between 1 and 3600 seconds (it is 0)"},
        {R"({"manager": {"rewardedVideoAutoRequestInSeconds": -5}})",
         "manager.rewardedVideoAutoRequestInSeconds must lie between 1 and 3600 seconds (it is -5)"},
        {R"({"manager": {"rewardedVideoPrefetchDelay": 1e20}})",
         "manager.rewardedVideoPrefetchDelay must lie between 0 and 3600 seconds (it is 1e+20)"},
        {R"({"standIn": {"interstitial": {"closeAfterSeconds": 4294967301}}})",
         "standIn.interstitial.closeAfterSeconds must be a whole number between 0 and 120 seconds (it is 4294967301)"},
        {R"({"standIn": {"rewarded": {"closeAfterSeconds": 10000000000}}})",
         "standIn.rewarded.closeAfterSeconds must be a whole number between 0 and 120 seconds (it is 10000000000)"},
        {R"({"standIn": {"interstitial": {"closeAfterSeconds": 2.5}}})",
         "standIn.interstitial.closeAfterSeconds must be a whole number between 0 and 120 seconds (it is 2.5)"},
        {R"({"standIn": {"interstitial": {"loadSeconds": 1e20}}})",
         "standIn.interstitial.loadSeconds must lie between 0 and 60 seconds (it is 1e+20)"},
        {R"({"standIn": {"initializeSeconds": -1}})", "standIn.initializeSeconds must lie between 0 and 60 seconds (it is -1)"},
        {R"({"standIn": {"interstitial": {"displayFailureCode": 4294967301}}})",
         "standIn.interstitial.displayFailureCode must be a whole number between -2147483648 and 2147483647 (it is 4294967301)"},
        {R"({"standIn": {"tablet": "yes"}})", "standIn.tablet has the wrong kind of value"},
        {R"({"standIn": {"rewarded": {"failureCodes": []}}})", "standIn.rewarded: failureCodes needs at least one code"},
        {R"({"manager": {"bannerPosition": "Left"}})", "manager.bannerPosition must be \"Top\" or \"Bottom\""},
        {R"([1, 2])", "ads configuration must be an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            AdsConfig::FromJson(nlohmann::json::parse(c.json));
            // Reached only when FromJson returned normally. ADD_FAILURE does not end the test, so
            // the remaining rows still run, and the trace shows which input was accepted.
            ADD_FAILURE() << "accepted";
        } catch (const AdsConfigError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // A file that cannot be opened raises the same exception type as bad contents, so a caller
    // needs one handler for both.
    EXPECT_THROW(AdsConfig::Load("/nonexistent/ads.json"), AdsConfigError);
}

}  // namespace solitaire
