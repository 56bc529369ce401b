/*
 * Plays the whole game headless through its main flows: first start, resume, giving up a game,
 * replay, pause, win, dialogs and the rating question. A test launches on a folder of its own,
 * acts through the app, the session or typed keys, and advances the host's clock so that
 * animations and screen changes can finish. It then reads the outcome from the session, the
 * navigation stack, the preferences or the database. Database writes are scheduled, so statistics
 * are read only after waiting for that work.
 */
#include "app/SolitaireApplication.h"
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/GameRecords.h"
#include "persistence/Preferences.h"
#include "platform/SettingsStore.h"
#include "platform/sdl/Backend.h"
#include "platform/runtime/Scene.h"
#include "platform/sdl/HostLoop.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/NativeDialogs.h"
#include "screens/GameScreens.h"
#include "screens/NavigationScreen.h"
#include "screens/SimplePopup.h"
#include "screens/UIManager.h"
#include "table/SolitaireSessionScript.h"
#include "table/TableEnvironment.h"
#include "tests/app/HeadlessGame.h"
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace solitaire {

namespace {

namespace fs = std::filesystem;

// A headless game on a data folder of its own: the whole start-up, frames of 1/60 s.
class AppFlowTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override { dataDir = FreshDataDir("solitaire-app-"); }
    // The game stops before its folder is removed, since it keeps its data there. A test may
    // already have stopped it, so Stop() has to bear a second call.
    void TearDown() override {
        Stop();
        fs::remove_all(dataDir);
    }
    // Left to the tests and not done in SetUp, so that one can start twice on the same folder and
    // another can install its dialogs before the start.
    void Launch() { HeadlessGame::Launch(dataDir); }
    // Looks the session up on every call, because a new game replaces app->session. Don't hold the
    // reference across a new deal.
    SolitaireSessionScript& Session() { return *app->session; }

    fs::path dataDir;
};

TEST_F(AppFlowTest, FirstStartDealsAWinnableDeckWithTheDealAnimation) {
    Launch();
    ASSERT_NE(app->session, nullptr);
    EXPECT_TRUE(app->FirstStartup);
    EXPECT_EQ(app->PrevVersion, app->Version);
    EXPECT_TRUE(Session().game()->Deck->isWinnable);
    EXPECT_EQ(Preferences::Instance().GameInfo(), GameType::Winnable);
    EXPECT_TRUE(Session().DealAnimationRunning());
    host->Advance(2.5);
    EXPECT_FALSE(Session().DealAnimationRunning());
    EXPECT_EQ(Session().CardCount(), 52);
}

TEST_F(AppFlowTest, StoredGameResumesWithoutTheDealAnimation) {
    Launch();
    host->Advance(2.0);
    Session().game()->DealCardsFromWasteStack();  // one move
    host->Advance(0.5);
    const std::string deck = Session().game()->Deck->SerializeToString();
    const int moves = Session().game()->MoveCount;
    ASSERT_EQ(moves, 1);
    // The second launch uses the same folder, so what it shows can only come from what the first
    // run stored. Deck and move count were copied to locals because the old session doesn't
    // outlive the stop.
    Stop();

    Launch();
    ASSERT_NE(app->session, nullptr);
    EXPECT_FALSE(app->FirstStartup);
    EXPECT_FALSE(Session().DealAnimationRunning());
    EXPECT_EQ(Session().game()->Deck->SerializeToString(), deck);
    EXPECT_EQ(Session().game()->MoveCount, moves);
    // The single move before the stop turned up one card, and it must lie on the waste again.
    EXPECT_EQ(Session().game()->Waste->FaceUp.size(), 1u);
}

TEST_F(AppFlowTest, AnAbandonedGameRecordsALoss) {
    Launch();
    host->Advance(2.0);
    // One move makes this a game in play before the next deal takes its place.
    Session().game()->DealCardsFromWasteStack();
    host->Advance(0.2);
    app->StartGameRandomDeck();
    host->Advance(0.5);
    // The result is written by scheduled work. Without the wait the statistics could be read
    // before the loss is in them.
    Connection::Instance().WaitForScheduledWork();
    auto stats = GameStats::ForKind("Solitaire");
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->GamesLost, 1);
    EXPECT_EQ(stats->GamesWon, 0);
    // The first start chose a winnable deal; starting a random one also changes the stored game
    // type.
    EXPECT_EQ(Preferences::Instance().GameInfo(), GameType::Random);
    EXPECT_FALSE(Session().game()->Deck->isWinnable);
}

TEST_F(AppFlowTest, ReplayDealsTheSameDeck) {
    Launch();
    host->Advance(2.0);
    const std::string deck = Session().game()->Deck->SerializeToString();
    app->OnReplayGameClick();
    host->Advance(0.2);
    EXPECT_EQ(Session().game()->Deck->SerializeToString(), deck);
    EXPECT_EQ(Session().game()->MoveCount, 0);
}

TEST_F(AppFlowTest, PauseSessionPausesAndResumes) {
    Launch();
    app->PauseSession(true);
    EXPECT_TRUE(app->session->Paused());
    app->PauseSession(false);
    EXPECT_FALSE(app->session->Paused());
}

}  // namespace

namespace {

TEST_F(AppFlowTest, WinPlaysTheBouncingCardsThenShowsTheWinScreenAndANewGameFollows) {
    Launch();
    host->Advance(2.0);
    Session().game()->DealCardsFromWasteStack();
    host->Advance(0.2);
    Session().game()->TriggerGameWon();
    host->Advance(1.0);
    EXPECT_TRUE(app->DontClearAnimationEnabled());
    // Asks the stack anew at each use. The cast gives null for another kind of screen, and the
    // empty check comes first because back() needs an element.
    auto topIsWin = [&] {
        const auto& stack = app->Navigation->Stack();
        return !stack.empty() && dynamic_cast<screens::WinScript*>(stack.back()) != nullptr;
    };
    EXPECT_FALSE(topIsWin());
    // One second after the win the cards are still bouncing; eleven seconds after it the win
    // screen must be on top.
    host->Advance(10.0);
    ASSERT_TRUE(topIsWin());
    // The back key does nothing on the win screen.
    app->Scene().BackKey();
    host->Advance(0.5);
    EXPECT_TRUE(topIsWin());
    auto* win = dynamic_cast<screens::WinScript*>(app->Navigation->Stack().back());
    // Kept only to compare addresses. The new game replaces the session, so this pointer must not
    // be followed afterwards.
    const SolitaireSessionScript* old = app->session;
    win->OnNewGame();
    host->Advance(1.0);
    EXPECT_NE(app->session, old);
    EXPECT_FALSE(app->DontClearAnimationEnabled());
    EXPECT_FALSE(topIsWin());
    Connection::Instance().WaitForScheduledWork();
    auto stats = GameStats::ForKind("Solitaire");
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->GamesWon, 1);
    EXPECT_EQ(stats->GamesLost, 0);  // a won game is not recorded again as lost
}

TEST_F(AppFlowTest, TheWinScreenAndTheNewGameDialogAnswerTheKeys) {
    Launch();
    host->Advance(2.0);
    Session().game()->DealCardsFromWasteStack();
    host->Advance(0.2);
    Session().game()->TriggerGameWon();
    host->Advance(11.0);
    // A reference to the live stack, so stack.back() further down follows the screens as they open
    // and close.
    const auto& stack = app->Navigation->Stack();
    auto* win = dynamic_cast<screens::WinScript*>(stack.back());
    ASSERT_NE(win, nullptr);
    rt::Scene& scene = app->Scene();
    rt::SceneObject* newGame = win->Owner().FindDeep("NewGame");
    rt::SceneObject* replay = win->Owner().FindDeep("Replay");
    rt::SceneObject* title = win->Owner().FindDeep("Title");
    ASSERT_TRUE(newGame && replay && title);
    // On a phone on its side the whole dialog stays on the screen, its title and last button too.
    host->Resize(844, 390);
    host->Advance(0.2);
    // Pixels per dialog unit: the canvas scale times the dialog's own scale. With k = 0.5 the
    // title's position must be at least 17.5 pixels down, and that of the last button at most 390
    // - 16 = 374.
    const float k = ui::Canvas::Of(*title)->ScaleFactor() * title->Parent()->LocalScale().y;
    EXPECT_GE(title->Position().y - 35 * k, 0);
    EXPECT_LE(replay->Position().y + 32 * k, 390);
    // The focus mark is a child object of the button. One that is already destroyed but can still
    // be found counts as no mark.
    auto framed = [](rt::SceneObject* button) {
        rt::SceneObject* frame = button->Find("Focus frame");
        return frame && !frame->IsDestroyed();
    };
    scene.TypedKey(rt::Keys::Tab);
    EXPECT_TRUE(framed(newGame)) << "Tab frames the first button";
    scene.TypedKey(rt::Keys::Down);
    host->Advance(0.1);
    EXPECT_FALSE(framed(newGame));
    EXPECT_TRUE(framed(replay));
    // Moves the focus back from the replay button, so that Enter presses the new-game one.
    scene.TypedKey(rt::Keys::Up);
    const SolitaireSessionScript* won = app->session;
    scene.TypedKey('\n');
    host->Advance(1.0);
    EXPECT_NE(app->session, won) << "Enter pressed \"New game\"";
    ASSERT_NE(dynamic_cast<screens::GameScreen*>(stack.back()), nullptr);

    // The new-game dialog: Tab walks to "Replay this deal", Space presses it.
    host->Advance(1.0);
    // A move is made first, so that the zero move count at the end proves a restart. The deck's
    // text is taken after the move and must still equal that of the fresh deal.
    Session().game()->DealCardsFromWasteStack();
    host->Advance(0.5);
    const std::string deck = Session().game()->Deck->SerializeToString();
    scene.TypedKey('n');
    host->Advance(1.0);
    auto* dialog = dynamic_cast<screens::GameOptionsScript*>(stack.back());
    ASSERT_NE(dialog, nullptr);
    rt::SceneObject* again = dialog->Owner().FindDeep("ReplayDeck");
    ASSERT_NE(again, nullptr);
    // At most eight Tabs: if the focus never reaches the button, the assertion below fails instead
    // of the loop running on.
    for (int i = 0; i < 8 && !framed(again); ++i) scene.TypedKey(rt::Keys::Tab);
    ASSERT_TRUE(framed(again));
    scene.TypedKey(' ');
    host->Advance(1.0);
    EXPECT_NE(dynamic_cast<screens::GameScreen*>(stack.back()), nullptr);
    EXPECT_EQ(Session().game()->Deck->SerializeToString(), deck);
    EXPECT_EQ(Session().game()->MoveCount, 0) << "the deal starts again";
}

TEST_F(AppFlowTest, BackKeyOnTheGameScreenAsksBeforeLeaving) {
    Launch();
    host->Advance(1.0);
    app->Scene().BackKey();
    host->Advance(0.6);
    const auto& stack = app->Navigation->Stack();
    ASSERT_FALSE(stack.empty());
    EXPECT_NE(dynamic_cast<screens::SimplePopup*>(stack.back()), nullptr);
}

TEST_F(AppFlowTest, NewGameDialogCancelResumesTheSession) {
    Launch();
    host->Advance(1.0);
    app->ShowNewGameOptions();
    host->Advance(0.6);
    EXPECT_TRUE(app->session->Paused());
    auto* dialog = dynamic_cast<screens::GameOptionsScript*>(app->Navigation->Stack().back());
    ASSERT_NE(dialog, nullptr);
    // Cancel must return to this very session; a fresh deal would also be unpaused, so the pause
    // check alone wouldn't tell them apart.
    const SolitaireSessionScript* old = app->session;
    dialog->OnCancelClick();
    host->Advance(0.6);
    EXPECT_FALSE(app->session->Paused());
    EXPECT_EQ(app->session, old);
}

}  // namespace

namespace {

// Notes the title and answers with 1 before ShowDialog returns. No dialog ever stays open, which
// is why IsShowing() can be constantly false.
struct RecordingDialogs : ui::INativeDialogs {
    std::vector<std::string> titles;
    void ShowDialog(const std::string& title, const std::string&, const std::vector<std::string>&,
                    std::function<void(int)> done) override {
        titles.push_back(title);
        if (done) done(1);
    }
    bool IsShowing() const override { return false; }
};

TEST_F(AppFlowTest, TheThirdNewGameAfterAWinAsksForARatingOnce) {
    RecordingDialogs dialogs;
    // Installed before the launch, so the game has the recorder from its first frame.
    ui::NativeDialogs::Install(&dialogs);
    Launch();
    host->Advance(2.0);
    app->Solitaire95 = false;
    std::vector<int> before;
    for (int round = 0; round < 4; ++round) {
        // Set again in each round, because the round before ended with a new session.
        app->session->solitaire95 = false;
        before.push_back(Preferences::Instance().WinsSinceRateUsRequest());
        Session().game()->TriggerGameWon();
        host->Advance(0.5);
        app->StartGameRandomDeck();
        host->Advance(0.5);
        EXPECT_FALSE(Session().game()->Won) << "round " << round;  // a new game followed every time
    }
    // The counter as read before each win: 1, 2 and 3 in the first three rounds. The question
    // comes in the third round and leaves -1, which the fourth win doesn't change, so the title is
    // recorded once.
    EXPECT_EQ(before, (std::vector<int>{1, 2, 3, -1}));
    EXPECT_EQ(Preferences::Instance().WinsSinceRateUsRequest(), -1);
    EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Worth 5 stars?"});
    // The recorder is a local object: the game stops first, then the pointer to it is taken out,
    // before it goes out of scope. The checks above are EXPECTs, so a mismatch doesn't skip these
    // steps.
    Stop();
    ui::NativeDialogs::Install(nullptr);
}

}  // namespace

}  // namespace solitaire
