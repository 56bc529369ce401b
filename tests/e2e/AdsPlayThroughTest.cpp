// The real program with the stand-in ad SDK turned on by a configuration with ad units: a new
// game first shows the interstitial, the table takes no touch while it is up, closing it deals
// the game, and the analytics queue file holds the advertising events in order.
#include "analytics/BinaryQueue.h"
#include "analytics/Stat.h"
#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>

namespace solitaire {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Point {
    long x = 0, y = 0;
};

std::string Tap(const Point& p) { return "tap " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n"; }

// Where a script taps to hit the object: its centre in screen pixels.
Point At(const std::vector<json>& dump, const std::string& path) {
    const json* object = e2e::FindByPath(dump, path);
    if (!object) throw std::runtime_error("not on screen: " + path);
    return {std::lround((*object)["screenX"].get<double>()), std::lround((*object)["screenY"].get<double>())};
}

std::vector<std::string> CardPlaces(const std::vector<json>& dump) {
    std::vector<std::string> places;
    for (const auto& object : dump)
        if (object.value("name", "").rfind("Card(", 0) == 0)
            places.push_back(object.value("name", "") + "@" + object["screenX"].dump() + "," + object["screenY"].dump());
    return places;
}

// The card nearest the bottom of the screen: a face-up card at the end of a column.
Point LowestCard(const std::vector<json>& dump) {
    const json* lowest = nullptr;
    for (const auto& object : dump)
        if (object.value("name", "").rfind("Card(", 0) == 0 && (!lowest || object["screenY"] > (*lowest)["screenY"]))
            lowest = &object;
    if (!lowest) throw std::runtime_error("no card on screen");
    return {std::lround((*lowest)["screenX"].get<double>()), std::lround((*lowest)["screenY"].get<double>())};
}

std::vector<std::string> QueuedEventNames(const fs::path& dataDir) {
    analytics::BinaryQueue queue(false, dataDir);
    queue.Initialize();
    std::vector<std::string> names;
    queue.ForEach([&](analytics::ByteReader& reader) { names.push_back(analytics::Stat::Deserialize(reader).Message); });
    return names;
}

}  // namespace

TEST(AdsPlayThroughTest, ANewGameShowsTheInterstitialAndDealsWhenItCloses) {
    const fs::path dir = fs::temp_directory_path() / ("solitaire-ads-e2e-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "ads.json") << R"({
        "mediation": {"sdkKey": "test-key", "androidBannerId": "banner-1", "androidInterstitialId": "inter-1",
                      "androidExpressInterstitialId": "inter-express", "androidRewardedVideoId": "rewarded-1"},
        "manager": {"rewardedVideoPrefetchDelay": 600}})";
    const fs::path data = dir / "data";
    // Every step replays the script so far on a fresh data folder (the same seed deals the same
    // game), so that the next tap can aim at what the last dump showed.
    auto play = [&](const std::string& script) {
        fs::remove_all(data);
        e2e::ProgramResult run = e2e::RunProgram(dir, data, script + "dump\nquit\n",
                                                 {"--seed", "99", "--ads-config", (dir / "ads.json").string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return e2e::LastDump(run.out);
    };

    std::string script = "ad-countdown interstitial 2\nwait 3\n";  // the script sets the stand-in's countdown
    std::vector<json> start = play(script);
    ASSERT_TRUE(e2e::ShowsText(start, "Test advertisement - Stand-in Network"));  // the banner strip
    const std::vector<std::string> firstDeal = CardPlaces(start);
    ASSERT_FALSE(firstDeal.empty());
    const Point card = LowestCard(start);

    script += Tap(At(start, "UI Panel/Game UI/Bottom panel portrait/Bottom bar/NewGame")) + "wait 1\n";
    std::vector<json> dialog = play(script);
    // The random deal; a tap on the table while the advertisement opens, and one on the advertisement.
    // The back key before the close button is there belongs to the advertisement too.
    script += Tap(At(dialog, "UI Panel/Navigation/GameOptionsScript/Panel/RandomDeck")) + "wait 0.1\n" + Tap(card) +
              "wait 1.5\n" + Tap(card) + "key back\nwait 2\n";
    std::vector<json> showing = play(script);
    EXPECT_TRUE(e2e::ShowsText(showing, "Test advertisement"));
    EXPECT_FALSE(e2e::ShowsText(showing, "Leave the game"));
    EXPECT_EQ(CardPlaces(showing), firstDeal) << "the table behind the advertisement changed";

    script += Tap(At(showing, "Stand-in Ads/Full-screen ad/Close")) + "wait 3\n";
    std::vector<json> dealt = play(script);
    EXPECT_EQ(e2e::FindByPath(dealt, "Stand-in Ads/Full-screen ad"), nullptr);
    EXPECT_TRUE(e2e::ShowsText(dealt, "Solitaire - Random Deck"));
    std::vector<std::string> secondDeal = CardPlaces(dealt);
    EXPECT_EQ(secondDeal.size(), firstDeal.size());
    EXPECT_NE(secondDeal, firstDeal);

    std::vector<std::string> events;
    for (const std::string& name : QueuedEventNames(data))
        if (name.rfind("Ad", 0) == 0 || name == "PlayCard") events.push_back(name);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "Ad_Manager_Initialized", "Ad_Request_Interstitial", "Ad_Impression_Banner",
                          "Ad_Request_Success_Interstitial",
                          // the new game
                          "Ad_Call_Interstitial", "Ad_Call_Success_Interstitial", "Ad_Blocker_Click",
                          "Ad_Impression_Interstitial", "AdShow", "Ad_Click_Interstitial", "Ad_Close_Interstitial",
                          // the next one loads at once
                          "Ad_Request_Interstitial", "Ad_Request_Success_Interstitial"}));
    fs::remove_all(dir);
}

TEST(AdsPlayThroughTest, TheShippedConfigurationDealsEveryNewGameAtOnce) {
    const fs::path dir = fs::temp_directory_path() / ("solitaire-ads-off-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path data = dir / "data";
    auto play = [&](const std::string& script) {
        fs::remove_all(data);
        const fs::path shipped = fs::path(SOLITAIRE_TEST_SOURCE_DIR) / "config" / "ads.json";
        e2e::ProgramResult run =
            e2e::RunProgram(dir, data, script + "dump\nquit\n", {"--seed", "99", "--ads-config", shipped.string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return e2e::LastDump(run.out);
    };
    std::string script = "wait 3\n";
    std::vector<json> start = play(script);
    EXPECT_FALSE(e2e::ShowsText(start, "Test advertisement - Stand-in Network"));
    script += Tap(At(start, "UI Panel/Game UI/Bottom panel portrait/Bottom bar/NewGame")) + "wait 1\n";
    std::vector<json> dialog = play(script);
    script += Tap(At(dialog, "UI Panel/Navigation/GameOptionsScript/Panel/RandomDeck")) + "wait 1.5\n";
    std::vector<json> dealt = play(script);
    EXPECT_FALSE(e2e::ShowsText(dealt, "Test advertisement"));
    EXPECT_TRUE(e2e::ShowsText(dealt, "Solitaire - Random Deck"));
    EXPECT_NE(CardPlaces(dealt), CardPlaces(start));

    std::vector<std::string> events;
    for (const std::string& name : QueuedEventNames(data))
        if (name.rfind("Ad", 0) == 0) events.push_back(name);
    // Initialised, offering nothing: the call fails as not enabled and the game goes on.
    EXPECT_EQ(events, (std::vector<std::string>{"Ad_Manager_Initialized", "Ad_Call_Interstitial",
                                                "Ad_Call_Fail_NotEnabled_Interstitial", "AdShow"}));
    fs::remove_all(dir);
}

TEST(AdsPlayThroughTest, AnAdTimingOutsideItsRangeStopsTheProgramNamingKeyAndRange) {
    const fs::path dir = fs::temp_directory_path() / ("solitaire-ads-range-" + std::to_string(::getpid()));
    struct Case {
        const char* manager;  // the manager section, or a stand-in format's
        const char* message;
    };
    const Case cases[] = {
        {R"("manager": {"interstitialAutoRequestInSeconds": 0})",
         "manager.interstitialAutoRequestInSeconds must lie between 1 and 3600 seconds (it is 0)"},
        {R"("manager": {"rewardedVideoAutoRequestInSeconds": -5})",
         "manager.rewardedVideoAutoRequestInSeconds must lie between 1 and 3600 seconds (it is -5)"},
        {R"("standIn": {"interstitial": {"closeAfterSeconds": 4294967301}})",
         "standIn.interstitial.closeAfterSeconds must be a whole number between 0 and 120 seconds"},
        {R"("standIn": {"interstitial": {"closeAfterSeconds": 10000000000}})",
         "standIn.interstitial.closeAfterSeconds must be a whole number between 0 and 120 seconds"},
        {R"("standIn": {"interstitial": {"closeAfterSeconds": 1e20}})",
         "standIn.interstitial.closeAfterSeconds must be a whole number between 0 and 120 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manager);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "ads.json") << R"({"mediation": {"androidInterstitialId": "inter-1"}, )" << c.manager << "}";
        e2e::ProgramResult run =
            e2e::RunProgram(dir, dir / "data", "wait 1\nquit\n", {"--ads-config", (dir / "ads.json").string()});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    fs::remove_all(dir);
}

}  // namespace solitaire
