// Deal numbers in the running game: new deals take their seeds from the whole positive range
// (and the same ones again in a repeatable run), the new-game dialog and the win screen name the
// deal being played, and the keypad of the dialog plays the winnable deal of a typed number.
#include "app/SolitaireApplication.h"
#include "cards/Deck.h"
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/GameRecords.h"
#include "persistence/Preferences.h"
#include "platform/Random.h"
#include "platform/runtime/Scene.h"
#include "platform/sdl/HostLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "screens/DealNumber.h"
#include "screens/DealNumberPad.h"
#include "screens/GameScreens.h"
#include "screens/NavigationScreen.h"
#include "screens/UIManager.h"
#include "solver/CertifiedDeal.h"
#include "table/SolitaireSessionScript.h"
#include "tests/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace solitaire {

namespace {

namespace fs = std::filesystem;
using screens::DealNumberPad;
using screens::GameOptionsScript;
constexpr int32_t MaxSeed = std::numeric_limits<int32_t>::max();

class DealNumbersTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override { dataDir = FreshDataDir("solitaire-deal-numbers-"); }
    void TearDown() override {
        Stop();
        fs::remove_all(dataDir);
    }
    void Launch() {
        HeadlessGame::Launch(dataDir);
        host->Advance(2.5);  // the deal animation is over
    }
    // As the program starts with --seed: deals take their seeds from the seeded generator.
    void LaunchRepeatable() {
        BackendOptions headless;
        headless.headless = true;
        backend = std::make_unique<Backend>(headless);
        SolitaireAppOptions options;
        options.dataDir = dataDir;
        options.seedClock = &SeedClock::FromRandom();
        app = CreateSolitaireApplication(*backend, options);
        host = std::make_unique<HostLoop>(*backend, *app, app->Scene(), output);
        host->Start();
        host->Advance(2.5);
    }
    const Deck& Dealt() { return *app->session->game()->Deck; }

    template <typename S>
    S* Top() {
        const auto& stack = app->Navigation->Stack();
        return stack.empty() ? nullptr : dynamic_cast<S*>(stack.back());
    }
    GameOptionsScript* OpenDialog() {
        app->ShowNewGameOptions();
        host->Advance(0.6);
        return Top<GameOptionsScript>();
    }
    rt::SceneObject* DialogPart(GameOptionsScript& dialog, const std::string& name) {
        rt::SceneObject* panel = dialog.Owner().Find("Panel");
        return panel ? panel->Find(name) : nullptr;
    }
    // What the dialog shows under its buttons; empty when the line is hidden.
    std::string DialogCaption() {
        GameOptionsScript* dialog = OpenDialog();
        if (!dialog) return "<no dialog>";
        std::string caption = dialog->dealCaption->Owner().ActiveInHierarchy() ? dialog->dealCaption->Text() : "";
        dialog->OnCancelClick();
        host->Advance(0.6);
        return caption;
    }
    // The dialog, then its "Play deal number…" button: the keypad on top.
    DealNumberPad* OpenPad() {
        GameOptionsScript* dialog = OpenDialog();
        if (!dialog) return nullptr;
        rt::SceneObject* button = DialogPart(*dialog, "PlayDealNumber");
        if (!button || !button->ActiveInHierarchy()) return nullptr;
        button->Get<ui::Button>()->OnClick();
        host->Advance(0.6);
        return Top<DealNumberPad>();
    }
    // Presses keys of the pad by their names ("Key4", "Delete", "OK").
    void Press(DealNumberPad& pad, const std::vector<std::string>& keys) {
        for (const std::string& key : keys) pad.panel->Find(key)->Get<ui::Button>()->OnClick();
    }
    void TypeOnPad(DealNumberPad& pad, const std::string& digits) {
        for (char digit : digits) Press(pad, {std::string("Key") + digit});
    }

    fs::path dataDir;
};

TEST_F(DealNumbersTest, NewDealsTakeSeedsFromTheWholePositiveRange) {
    Launch();
    EXPECT_TRUE(Dealt().isWinnable);
    std::set<int32_t> seeds{Dealt().deckSeed};  // the first start's deal
    for (int i = 0; i < 12; ++i) {
        if (i % 3 == 2) app->StartGameRandomDeck();
        else app->StartGameWinDeck();
        host->Advance(0.2);
        EXPECT_EQ(Dealt().isWinnable, i % 3 != 2);
        seeds.insert(Dealt().deckSeed);
        if (Dealt().isWinnable) {
            EXPECT_EQ(Dealt().SerializeToString(), Solitaire::GenerateSolvableDeck(Dealt().deckSeed).SerializeToString());
        }
    }
    for (int32_t seed : seeds) {
        EXPECT_GE(seed, 1);
        EXPECT_LE(seed, MaxSeed);
    }
    // A clock's millisecond gave 0 to 999, the time of day 0 to 5999999: thirteen deals from
    // the whole range all below that are out of the question.
    EXPECT_GT(*seeds.rbegin(), 6'000'000);
    EXPECT_EQ(seeds.size(), 13u);
}

TEST_F(DealNumbersTest, ARepeatableRunDealsTheSameSeedsAgain) {
    LaunchRepeatable();
    auto deals = [&](int32_t runSeed) {
        Random::Seed(runSeed);
        std::vector<int32_t> seeds;
        for (int i = 0; i < 3; ++i) {
            if (i == 1) app->StartGameRandomDeck();
            else app->StartGameWinDeck();
            host->Advance(0.2);
            seeds.push_back(Dealt().deckSeed);
            Random::Seed(runSeed + i + 1);  // what else draws between the deals is not the point here
        }
        return seeds;
    };
    const std::vector<int32_t> first = deals(4242);
    EXPECT_EQ(deals(4242), first);
    EXPECT_NE(deals(99), first);
    for (int32_t seed : first) {
        EXPECT_GT(seed, 999);  // not the old range of a millisecond (a fixed draw: this never varies)
        EXPECT_LE(seed, MaxSeed);
    }
}

TEST_F(DealNumbersTest, TheDialogNamesTheDealBeingPlayed) {
    Launch();
    EXPECT_EQ(DialogCaption(), "Deal #" + std::to_string(Dealt().deckSeed));  // the first start's deal
    app->StartGameWinDeck(123456789);
    host->Advance(0.5);
    EXPECT_EQ(DialogCaption(), "Deal #123456789");
    EXPECT_EQ(app->Toolbar()->statusLabel->Text(), "Solitaire - Winnable Deck #123456789");
    app->OnReplayGameClick();
    host->Advance(0.5);
    EXPECT_EQ(DialogCaption(), "Deal #123456789");
    app->StartGameRandomDeck();
    host->Advance(0.5);
    EXPECT_EQ(DialogCaption(), "");
    EXPECT_EQ(app->Toolbar()->statusLabel->Text(), "Solitaire - Random Deck");
    app->StartChallenge({2025, 1, 5});
    host->Advance(0.5);
    EXPECT_EQ(DialogCaption(), "Daily challenge of January 5, 2025");
    EXPECT_EQ(Dealt().deckSeed, 2025005);  // the date's seed, as before
    // The status line is the one it always was.
    EXPECT_EQ(app->Toolbar()->statusLabel->Text(), "Solitaire - Daily Challenge");
}

TEST_F(DealNumbersTest, TheKeypadTakesTheNumbersFromOneTo2147483647) {
    Launch();
    struct Case {
        const char* typed;
        bool deals;
    };
    const Case cases[] = {{"", false}, {"0", false}, {"2147483648", false}, {"1", true}, {"2147483647", true}};
    int abandoned = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        const SolitaireSessionScript* before = app->session;
        app->session->game()->DealCardsFromWasteStack();  // a started game, lost when another is dealt
        host->Advance(0.2);
        DealNumberPad* pad = OpenPad();
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->messageText->Text(), "");
        TypeOnPad(*pad, c.typed);
        Press(*pad, {"OK"});
        host->Advance(0.8);
        if (!c.deals) {
            ASSERT_EQ(Top<DealNumberPad>(), pad);
            EXPECT_TRUE(pad->ShowsRangeMessage());
            EXPECT_EQ(pad->messageText->Text(), "Enter a number from 1 to 2147483647");
            EXPECT_EQ(pad->Entry(), c.typed);  // kept, to be mended
            EXPECT_EQ(app->session, before);
            pad->OnCancelClick();
            host->Advance(0.6);
            ASSERT_NE(Top<GameOptionsScript>(), nullptr);  // back on the dialog
            Top<GameOptionsScript>()->OnCancelClick();
            host->Advance(0.6);
            continue;
        }
        ++abandoned;
        EXPECT_NE(Top<screens::GameScreen>(), nullptr) << "the pad and the dialog are closed";
        ASSERT_NE(app->session, before);
        EXPECT_EQ(Dealt().SerializeToString(), Solitaire::GenerateSolvableDeck(std::stoi(c.typed)).SerializeToString());
        EXPECT_EQ(Preferences::Instance().GameInfo(), GameType::Winnable);
        EXPECT_EQ(DialogCaption(), std::string("Deal #") + c.typed);
    }
    Connection::Instance().WaitForScheduledWork();
    auto stats = GameStats::ForKind("Solitaire");
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->GamesLost, abandoned);
}

TEST_F(DealNumbersTest, TheKeypadTakesNoMoreDigitsThanTheRangeNeedsAndDeletes) {
    Launch();
    DealNumberPad* pad = OpenPad();
    ASSERT_NE(pad, nullptr);
    TypeOnPad(*pad, "123456789012");
    EXPECT_EQ(pad->Entry(), "1234567890");
    Press(*pad, {"Delete", "Delete", "Key5"});
    EXPECT_EQ(pad->Entry(), "123456785");
    Press(*pad, {"Delete", "Delete", "Delete", "Delete", "Delete", "Delete", "Delete", "Delete", "Delete", "Delete"});
    EXPECT_EQ(pad->Entry(), "");
}

TEST_F(DealNumbersTest, AKeyboardTypesOnTheKeypadAndTheBackKeyReturnsToTheDialog) {
    Launch();
    DealNumberPad* pad = OpenPad();
    ASSERT_NE(pad, nullptr);
    rt::Scene& scene = app->Scene();
    for (char key : {'4', '2', '9', '\b', '7'}) scene.TypedKey(key);
    EXPECT_EQ(pad->Entry(), "427");
    scene.BackKey();
    host->Advance(0.6);
    GameOptionsScript* dialog = Top<GameOptionsScript>();
    ASSERT_NE(dialog, nullptr);
    scene.TypedKey('5');  // the dialog takes no keys; the closed pad neither
    DialogPart(*dialog, "PlayDealNumber")->Get<ui::Button>()->OnClick();
    host->Advance(0.6);
    pad = Top<DealNumberPad>();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->Entry(), "");
    for (char key : {'4', '7', '\n'}) scene.TypedKey(key);
    host->Advance(0.8);
    EXPECT_NE(Top<screens::GameScreen>(), nullptr);
    EXPECT_EQ(Dealt().SerializeToString(), Solitaire::GenerateSolvableDeck(47).SerializeToString());
}

TEST_F(DealNumbersTest, ATypedDealIsDealtInTheDrawModeOfTheSettings) {
    Launch();
    Preferences::Instance().SetDealThreeCards(true);
    DealNumberPad* pad = OpenPad();
    ASSERT_NE(pad, nullptr);
    TypeOnPad(*pad, "2025005");
    Press(*pad, {"OK"});
    host->Advance(2.5);
    // The generator's own deal of this seed cannot be won in draw three: the player gets the
    // certified one, which still carries the typed seed.
    const Deck expected = CertifiedDeals::GenerateDeck(2025005, true);
    EXPECT_NE(expected.SerializeToString(), Solitaire::GenerateSolvableDeck(2025005).SerializeToString());
    EXPECT_EQ(expected.deckSeed, 2025005);
    EXPECT_EQ(Dealt().SerializeToString(), expected.SerializeToString());
    EXPECT_STREQ(app->session->game()->KindName(), "DealThreeSolitaire");
    // Dealt as the deck says: column 6 shows card 27 of the deck face up.
    ASSERT_FALSE(app->session->game()->Tableau[6]->FaceUp.empty());
    EXPECT_EQ(app->session->game()->Tableau[6]->FaceUp.back().Id(), expected.Cards[27].Id());
    EXPECT_EQ(Preferences::Instance().GameInfo(), GameType::Winnable);  // an ordinary winnable deal, not the daily
}

TEST_F(DealNumbersTest, WithVegasScoringTheDialogOffersNoDealNumbers) {
    Launch();
    Preferences::Instance().SetVegasScoring(true);
    GameOptionsScript* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(DialogPart(*dialog, "WinningDeck")->ActiveSelf());
    EXPECT_FALSE(DialogPart(*dialog, "PlayDealNumber")->ActiveSelf());
    EXPECT_TRUE(DialogPart(*dialog, "RandomDeck")->ActiveSelf());
}

TEST_F(DealNumbersTest, AResumedGameStillShowsItsDealNumber) {
    Launch();
    LeaveDealOneMoveIn(987654321);

    Launch();
    EXPECT_EQ(Dealt().deckSeed, 987654321);
    EXPECT_EQ(app->session->game()->MoveCount, 1);  // the stored game, not a new deal
    EXPECT_EQ(DialogCaption(), "Deal #987654321");
}

TEST_F(DealNumbersTest, TheWinScreenNamesAWinnableDealAndNoRandomOne) {
    Launch();
    app->Solitaire95 = false;  // straight to the win screen
    for (bool winnable : {true, false}) {
        SCOPED_TRACE(winnable ? "winnable" : "random");
        if (winnable) app->StartGameWinDeck(31337);
        else app->StartGameWithDeck(Deck::GetRandomDeck(31337), "new_game", nullptr);
        host->Advance(2.5);
        app->session->solitaire95 = false;
        app->session->game()->TriggerGameWon();
        host->Advance(1.5);
        auto* win = Top<screens::WinScript>();
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->dealCaption->Owner().ActiveSelf(), winnable);
        if (winnable) {
            EXPECT_EQ(win->dealCaption->Text(), "Deal #31337");
        }
        win->OnNewGame();
        host->Advance(1.0);
    }
}

}  // namespace

}  // namespace solitaire
