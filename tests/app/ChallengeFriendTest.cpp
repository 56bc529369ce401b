// "Challenge a friend": the link to the deal being played, the button beside the deal's number on
// the win screen and in the new-game dialog (with its analytics event), and a link's deal dealt
// at the start, in place of a first deal or after the stored game.
#include "analytics/AnalyticsTracker.h"
#include "analytics/SolitaireAnalytics.h"
#include "app/ChallengeFriend.h"
#include "app/SolitaireApplication.h"
#include "cards/Deck.h"
#include "engine/Solitaire.h"
#include "persistence/Preferences.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/runtime/TextMeasurer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"
#include "screens/GameScreens.h"
#include "screens/NavigationScreen.h"
#include "solver/CertifiedDeal.h"
#include "table/SolitaireSessionScript.h"
#include "tests/app/HeadlessGame.h"
#include "tests/app/RecordedEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace solitaire {

namespace {

namespace fs = std::filesystem;
using analytics::SolitaireAnalytics;

TEST(ChallengeLinkTest, NamesTheDealAndItsDrawMode) {
    struct Case {
        std::string address;
        int32_t deal;
        bool dealThree;
        std::string link;
    };
    // The parameters join with ? on a bare address but with & when it already has a query, as the
    // ?lang=en row shows. A true dealThree gives draw=3, false gives draw=1; 2147483647 is the
    // largest deal an int32_t can hold.
    const Case cases[] = {
        {"https://example.test/solitaire/", 31337, false, "https://example.test/solitaire/?deal=31337&draw=1"},
        {"https://example.test/", 2147483647, true, "https://example.test/?deal=2147483647&draw=3"},
        {"https://example.test/?lang=en", 1, true, "https://example.test/?lang=en&deal=1&draw=3"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::ChallengeLink(c.address, c.deal, c.dealThree), c.link) << c.address;
}

// Fixture whose runs share one data directory within a test, so a second Launch() finds the game
// that the first one stored.
class ChallengeFriendTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override {
        dataDir = FreshDataDir("solitaire-challenge-");
        configDir = dataDir / "config";
        fs::create_directories(configDir);
        // The stream is a temporary, closed at the end of this statement, so the settings are
        // fully on disk before Launch() passes configDir to the program.
        std::ofstream(configDir / "game.json") << R"({"links": {"webGame": "https://example.test/solitaire/"}})";
    }
    void TearDown() override {
        // The recorder was made from the running app, so it is released before Stop(); the
        // directory goes last, once the run is over.
        analytics.reset();
        Stop();
        fs::remove_all(dataDir);
    }
    // Hides the base class's Launch(), because these tests also need configDir and the link
    // options. Without arguments both link options stay empty, which is a start without a link.
    void Launch(std::optional<int32_t> linkDeal = std::nullopt, std::optional<bool> dealThree = std::nullopt) {
        BackendOptions headless;
        headless.headless = true;
        backend = std::make_unique<Backend>(headless);
        SolitaireAppOptions options;
        options.dataDir = dataDir / "data";
        options.configDir = configDir;
        options.linkDeal = linkDeal;
        options.linkDealThree = dealThree;
        app = CreateSolitaireApplication(*backend, options);
        host = std::make_unique<HostLoop>(*backend, *app, app->Scene(), output);
        host->Start();
        host->Advance(2.5);
    }
    void RecordEvents() {
        analytics = RecordAnalytics(*app, names);
        // A failed ASSERT leaves only this helper; the calling test would still go on.
        ASSERT_NE(analytics, nullptr);
    }
    // Gives null both for an empty stack and for a top screen of another type, so callers check
    // the result before using it.
    template <typename S>
    S* Top() {
        const auto& stack = app->Navigation->Stack();
        return stack.empty() ? nullptr : dynamic_cast<S*>(stack.back());
    }
    // Ends the current game as won without playing it. The flag is cleared on the app and on the
    // running session, since the session holds its own; the wait then lets the win screen come up.
    screens::WinScript* Win() {
        app->Solitaire95 = false;
        app->session->solitaire95 = false;
        app->session->game()->TriggerGameWon();
        host->Advance(1.5);
        return Top<screens::WinScript>();
    }
    int Count(const std::string& name) const { return int(std::count(names.begin(), names.end(), name)); }
    // The caption's text and the button lie side by side inside the panel, clear of its edges.
    static void ExpectCaptionAndButtonInside(rt::SceneObject& panel, ui::Label& caption, ui::Button& button) {
        // Treats the object's position as its centre and scales the width from canvas units: at x
        // = 200, width 80 and k = 2 the span is 120 to 280.
        auto span = [](rt::SceneObject& o, float width) {
            const float k = ui::Canvas::Of(o)->ScaleFactor(), x = o.Position().x;
            return std::pair{x - width * k / 2, x + width * k / 2};
        };
        const float k = ui::Canvas::Of(panel)->ScaleFactor();
        const auto [panelLeft, panelRight] = span(panel, panel.Get<ui::UIRect>()->Size().x);
        const auto [buttonLeft, buttonRight] = span(button.Owner(), button.Owner().Get<ui::UIRect>()->Size().x);
        // Measures the text itself rather than the label's rectangle, which can be wider or
        // narrower than its words. The span is right only for a single line centred on the label.
        const float textWidth = rt::TextMeasure::Get().Measure(caption.Text(), caption.Renderer().fontSize).x;
        const auto [textLeft, textRight] = span(caption.Owner(), textWidth);
        // The margin of 4 canvas units applies at the panel's two edges; between text and button,
        // touching is still accepted.
        EXPECT_GE(textLeft, panelLeft + 4 * k) << caption.Text();
        EXPECT_LE(textRight, buttonLeft) << caption.Text();
        EXPECT_LE(buttonRight, panelRight - 4 * k) << caption.Text();
    }

    fs::path dataDir, configDir;
    std::vector<std::string> names;
    std::unique_ptr<SolitaireAnalytics> analytics;
};

TEST_F(ChallengeFriendTest, TheWinScreenOffersAWinnableDealAndRecordsTheChallenge) {
    Launch();
    RecordEvents();
    app->StartGameWinDeck(31337);
    host->Advance(2.5);
    screens::WinScript* win = Win();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(win->challengeButton->Owner().ActiveInHierarchy());
    std::string logged;
    // The sink holds a reference to the local string, so it has to be removed before that string
    // goes out of scope.
    Logger::SetSink([&logged](LogLevel, const std::string& line) { logged += line + "\n"; });
    win->challengeButton->OnClick();
    Logger::SetSink(nullptr);
    host->Advance(1.2);  // recorded one second after the press
    EXPECT_EQ(Count("ChallengeFriend"), 1);
    EXPECT_NE(logged.find("https://example.test/solitaire/?deal=31337&draw=1"), std::string::npos) << logged;
}

TEST_F(ChallengeFriendTest, ARandomDealHasNoChallenge) {
    Launch();
    // The same number as in the winnable test, but dealt as a random deck, so the number alone
    // must not bring up the button.
    app->StartGameWithDeck(Deck::GetRandomDeck(31337), "new_game", nullptr);
    host->Advance(2.5);
    screens::WinScript* win = Win();
    ASSERT_NE(win, nullptr);
    // ActiveSelf looks at the button's own switch; a hidden parent could not make this pass.
    EXPECT_FALSE(win->challengeButton->Owner().ActiveSelf());
}

TEST_F(ChallengeFriendTest, TheNewGameDialogOffersTheDealBeingPlayed) {
    Launch();
    app->StartGameWinDeck(4242);
    host->Advance(2.5);
    app->ShowNewGameOptions();
    host->Advance(0.6);
    auto* dialog = Top<screens::GameOptionsScript>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->challengeButton->Owner().ActiveInHierarchy());
    EXPECT_EQ(dialog->dealCaption->Text(), "Deal #4242");
    ExpectCaptionAndButtonInside(*dialog->Owner().Find("Panel"), *dialog->dealCaption, *dialog->challengeButton);
}

TEST_F(ChallengeFriendTest, TheLongestDealNumberAndTheButtonFitTheDialogAndTheWinScreen) {
    Launch();
    // Ten digits, the longest a deal number gets, so the caption is at its widest.
    app->StartGameWinDeck(2147483647);
    host->Advance(2.5);
    app->ShowNewGameOptions();
    host->Advance(0.6);
    auto* dialog = Top<screens::GameOptionsScript>();
    ASSERT_NE(dialog, nullptr);
    ExpectCaptionAndButtonInside(*dialog->Owner().Find("Panel"), *dialog->dealCaption, *dialog->challengeButton);
    // Win() returns whatever screen is on top, so the dialog is closed first.
    dialog->OnCancelClick();
    host->Advance(0.6);
    screens::WinScript* win = Win();
    ASSERT_NE(win, nullptr);
    ExpectCaptionAndButtonInside(*win->Owner().Find("Panel"), *win->dealCaption, *win->challengeButton);
}

TEST_F(ChallengeFriendTest, ALinksDealIsDealtInItsDrawMode) {
    Launch(31337, true);
    // The whole deck is compared, not just the seed: in draw three the certified deal can differ
    // from the ordinary winnable deal of the same seed.
    const Deck expected = CertifiedDeals::GenerateDeck(31337, true);
    EXPECT_EQ(app->session->game()->Deck->SerializeToString(), expected.SerializeToString());
    EXPECT_STREQ(app->session->game()->KindName(), "DealThreeSolitaire");
    // The link's draw mode is also written to the preferences, beyond the game it starts.
    EXPECT_TRUE(Preferences::Instance().DealThreeCards());
}

TEST_F(ChallengeFriendTest, ALinkAfterAStoredGameReplacesItAndTheNextStartResumesTheLinksDeal) {
    Launch();
    // Leaves a stored game with one move made, so the zero move count checked below can only come
    // from a fresh deal.
    LeaveDealOneMoveIn(987654321);

    Launch(31337, false);
    host->Advance(1.0);
    EXPECT_EQ(app->session->game()->Deck->deckSeed, 31337);
    EXPECT_EQ(app->session->game()->MoveCount, 0);
    // Ends the run with the link's game under way, leaving it for the next start to resume.
    Stop();

    Launch();  // no link this time: the link's game is resumed
    EXPECT_EQ(app->session->game()->Deck->deckSeed, 31337);
}

}  // namespace

}  // namespace solitaire
