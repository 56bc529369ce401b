// The settings through the real program, by taps alone: a player opens the settings from the
// tab bar, switches to draw three (answering "No" to a new game), then to Vegas scoring
// (answering "Yes"), and gets a new deal that draws three cards and opens at -52.
#include "tests/e2e/StoredDealRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace solitaire {

namespace fs = std::filesystem;

namespace {

using SettingsFlowTest = e2e::StoredDealRun;

TEST_F(SettingsFlowTest, DrawThreeAndVegasByTapsGiveANewDrawThreeDealAtMinus52) {
    // Where the buttons are, found the way a player finds them: by looking.
    auto table = Play("wait 2\n");
    const std::string openSettings = OpenSettings(table, "wait 2\n");
    ASSERT_FALSE(openSettings.empty());
    auto settings = Play(openSettings);
    const auto* dealThree = e2e::FindByPathEnd(settings, "/Switches/DealThree/Switch");
    const auto* vegas = e2e::FindByPathEnd(settings, "/Switches/Vegas/Switch");
    ASSERT_TRUE(dealThree && vegas);
    auto question = Play(openSettings + e2e::TapAt(*dealThree) + "wait 1\n");
    ASSERT_TRUE(e2e::ShowsText(question, "New mode"));
    const auto* no = e2e::FindByName(question, "No Button");
    const auto* yes = e2e::FindByName(question, "Yes Button");
    ASSERT_TRUE(no && yes);

    // The whole flow, then a tap on the stock of the new deal.
    std::string flow = openSettings + e2e::TapAt(*dealThree) + "wait 1\n" + e2e::TapAt(*no) + "wait 1\n" + e2e::TapAt(*vegas) +
                       "wait 1\n";
    auto asked = Play(flow);
    ASSERT_TRUE(e2e::ShowsText(asked, "New scoring method"));
    const auto* stock = e2e::FindByName(table, "Waste anchor");
    ASSERT_NE(stock, nullptr);
    auto dealt = Play(flow + e2e::TapAt(*yes) + "wait 3\n" + e2e::TapAt(*stock) + "wait 1\n");

    EXPECT_TRUE(e2e::ShowsText(dealt, "Solitaire - Random Deck")) << "a new random deal";
    const auto* score = e2e::FindByPathEnd(dealt, "Bottom panel portrait/Score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ((*score)["text"], "-000052") << "Vegas scoring opens at -52";
    // Draw three: one tap on the stock turns three cards onto the waste beside it.
    const double stockX = (*e2e::FindByName(dealt, "Waste anchor"))["screenX"].get<double>();
    int turned = 0;
    for (const auto& object : dealt) {
        const std::string path = object["path"].get<std::string>();
        if (object["name"].get<std::string>().rfind("Card(", 0) == 0 && path.find("Waste anchor") != std::string::npos &&
            object["screenX"].get<double>() < stockX - 1)
            ++turned;
    }
    EXPECT_EQ(turned, 3);
    std::ifstream stored(work / "data" / "settings.json");
    std::stringstream text;
    text << stored.rdbuf();
    auto prefs = nlohmann::json::parse(text.str());
    EXPECT_EQ(prefs["DealThreeCards"], 1);
    EXPECT_EQ(prefs["VegasScoring"], 1);
}

// The screens' analytics events reach the analytics front end and through it the mobile
// analytics SDK's stand-in, which writes what it sends to a file of the data folder (its events
// are held for the first 15 seconds of a run).
TEST_F(SettingsFlowTest, TheSettingsAndPickerEventsReachTheAnalytics) {
    auto table = Play("wait 2\n");
    const std::string openSettings = OpenSettings(table, "wait 2\n");
    ASSERT_FALSE(openSettings.empty());
    auto settings = Play(openSettings);
    const auto* tables = e2e::FindByPathEnd(settings, "/Designs/TableBackground");
    ASSERT_NE(tables, nullptr);
    auto picker = Play(openSettings + e2e::TapAt(*tables) + "wait 1\n");
    const auto* option = e2e::FindByPathEnd(picker, "/Options/Option 1");
    ASSERT_NE(option, nullptr);
    fs::remove(work / "data" / "app_analytics_sdk.jsonl");
    Play(openSettings + e2e::TapAt(*tables) + "wait 1\n" + e2e::TapAt(*option) + "wait 16\n");

    std::ifstream sent(work / "data" / "app_analytics_sdk.jsonl");
    std::vector<std::string> names;
    for (std::string line; std::getline(sent, line);) {
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object() && event.contains("name")) names.push_back(event["name"].get<std::string>());
    }
    for (const char* expected : {"MenuSettings", "Settings_Menu", "TableDesign_Menu", "TableDesign_Selected"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}

}  // namespace

}  // namespace solitaire
