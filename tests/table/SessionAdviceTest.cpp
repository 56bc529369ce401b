#include "TableFixture.h"

#include "engine/Solitaire.h"
#include "persistence/Preferences.h"
#include "solver/Replay.h"
#include "solver/Search.h"

namespace solitaire {

namespace {

class SessionAdviceTest : public TableFixture {
protected:
    // Frames until the advisor's search for the table as it lies is over.
    void FramesUntilDecided(int most = 600) {
        for (int i = 0; i < most && (session->Advisor().Verdict() == solver::Verdict::Undecided); ++i) Frames(1);
    }
    // The card or pile view the hint's glow marks.
    rt::SceneObject* Glowing() {
        rt::SceneObject* glow = session->glowHighlighter();
        return glow ? glow->Parent() : nullptr;
    }
    rt::SceneObject* ViewOf(const Card& card) { return &session->GetCardObject(card)->Owner(); }
    // The solver's steps from the session's game as it lies.
    std::vector<solver::Step> Solution() {
        solver::Result result = solver::Solve(solver::Position::FromGame(*session->game()));
        EXPECT_EQ(result.verdict, solver::Verdict::Winnable);
        return result.steps;
    }
    void Play(const std::vector<solver::Step>& steps) {
        auto report = solver::Replay(*session->game(), steps);
        ASSERT_EQ(report.stepsPlayed, steps.size()) << report.refusal;
        Frames(30);
    }
};

// The first card the engine's own hint would move.
std::optional<Card> EngineHintCard(Solitaire& game) {
    auto copy = game.Clone();
    ActionList hint = copy->Hint();
    auto* move = hint.empty() ? nullptr : dynamic_cast<Move*>(hint.front().get());
    return move ? std::optional<Card>(move->GetCard()) : std::nullopt;
}

TEST_F(SessionAdviceTest, TheHintShowsTheSolversFirstMoveAndWithTheSettingOffTheGamesOwn) {
    // A winnable deal whose solution does not begin with the engine's own hint.
    std::optional<Deck> deck;
    Card solverCard, engineCard;
    for (int seed = 1; seed <= 40 && !deck; ++seed) {
        Deck candidate = Solitaire::GenerateSolvableDeck(seed);
        Solitaire game(std::make_shared<const Deck>(candidate));
        game.DealCards();
        auto result = solver::Solve(solver::Position::FromGame(game));
        auto engine = EngineHintCard(game);
        if (result.verdict != solver::Verdict::Winnable || !engine) continue;
        const solver::Step& first = result.steps.front();
        if (first.kind != solver::Step::Kind::Move || first.card == *engine) continue;
        deck = candidate, solverCard = first.card, engineCard = *engine;
    }
    ASSERT_TRUE(deck) << "every deal begins with the engine's hint";

    auto& s = StartSession(*deck);
    FramesUntilDecided();
    ASSERT_EQ(s.Advisor().Verdict(), solver::Verdict::Winnable);
    s.ShowHint(false);
    EXPECT_EQ(Glowing(), ViewOf(solverCard));
    EXPECT_EQ(s.game()->HintsCount, 1) << "a hint of the solver counts as a hint";
    EXPECT_EQ(s.LastClip(), "hint");
    Seconds(3);
    // The hinted card went back: the hint moved nothing.
    EXPECT_TRUE(s.game()->History.empty());

    Preferences::Instance().SetSolverHints(false);
    s.ShowHint(false);
    EXPECT_EQ(Glowing(), ViewOf(engineCard));
    EXPECT_EQ(s.game()->HintsCount, 2);
    Seconds(3);
    // Off, the solver is not asked at all.
    s.game()->DealCardsFromWasteStack();
    Frames(5);
    EXPECT_EQ(s.Advisor().Depth(), 0) << "the advisor followed the table with the setting off";
}

// An idle window sleeps until a component has work: the session has some every frame while the
// solver searches, and none once the verdict is in or with the setting off.
TEST_F(SessionAdviceTest, TheSessionWantsFramesOnlyWhileTheSolverWorks) {
    // Random deal 57, draw one, is lost from the start: proving it takes a few thousand positions.
    auto& s = StartSession(Deck::GetRandomDeck(57));
    Frames(1);
    ASSERT_TRUE(s.Advisor().Searching());
    EXPECT_EQ(s.SecondsUntilWake(), 0);
    Preferences::Instance().SetSolverHints(false);
    EXPECT_EQ(s.SecondsUntilWake(), rt::Never) << "nothing to do with the setting off";
    Preferences::Instance().SetSolverHints(true);

    FramesUntilDecided();
    Frames(2);  // the look back through the history (none here)
    ASSERT_EQ(s.Advisor().Verdict(), solver::Verdict::Impossible);
    EXPECT_EQ(s.SecondsUntilWake(), rt::Never);
}

TEST_F(SessionAdviceTest, ADealLostBeforeItsFirstMoveSaysSoAndOffersANewDeal) {
    // Random deal 57, draw one, is lost from the start.
    auto& s = StartSession(Deck::GetRandomDeck(57));
    FramesUntilDecided();
    Frames(2);
    ASSERT_EQ(s.Advisor().Verdict(), solver::Verdict::Impossible);
    EXPECT_TRUE(toolbar.lostNotice);
    EXPECT_TRUE(toolbar.lostDeal) << "the deal itself cannot be won: a new deal, not an undo";
    EXPECT_FALSE(toolbar.undoToWinnableOffered);

    // After a move the game can no longer be won; undone to the deal it is the deal again.
    Tap(s.game()->Waste->FaceDown.back());
    Frames(30);
    ASSERT_EQ(s.game()->History.size(), 1u);
    EXPECT_TRUE(toolbar.lostNotice);
    EXPECT_FALSE(toolbar.lostDeal);
    s.OnUndoClick();
    Frames(30);
    EXPECT_TRUE(toolbar.lostDeal);
}

TEST_F(SessionAdviceTest, ADrawFromTheSolverIsAHintOnTheStock) {
    // Find a position of some winnable deal where the solver's next step is a draw.
    for (int seed = 1; seed <= 20; ++seed) {
        auto& s = StartSession(Solitaire::GenerateSolvableDeck(seed));
        FramesUntilDecided();
        // The advisor's own solution: played up to the draw, it holds the rest.
        std::vector<solver::Step> steps = s.Advisor().Solution();
        auto draw = std::find_if(steps.begin(), steps.end(), [](const solver::Step& step) { return step.kind == solver::Step::Kind::Draw; });
        if (draw == steps.end()) {
            sessionObject.Get()->Destroy();
            Frames(1);
            continue;
        }
        Play({steps.begin(), draw});
        FramesUntilDecided();
        ASSERT_EQ(s.Advisor().Verdict(), solver::Verdict::Winnable);
        ASSERT_EQ(s.Advisor().Solution().front().kind, solver::Step::Kind::Draw);
        s.ShowHint(false);
        EXPECT_EQ(Glowing(), ViewOf(s.game()->Waste->FaceDown.back())) << "the stock's top card glows";
        return;
    }
    FAIL() << "no solution of seeds 1 to 20 draws from the stock";
}

// Random deal 1, draw one with Vegas scoring (no recycle): after the first 44 steps of the
// solver's solution a draw loses the game.
constexpr size_t kStepsBeforeTheLosingDraw = 44;

TEST_F(SessionAdviceTest, ALostGameSaysSoAndUndoesBackToTheLastWinnablePosition) {
    Preferences::Instance().SetVegasScoring(true);
    auto& s = StartSession(Deck::GetRandomDeck(1));
    std::vector<solver::Step> steps = Solution();
    Play({steps.begin(), steps.begin() + kStepsBeforeTheLosingDraw});
    FramesUntilDecided();
    ASSERT_EQ(s.Advisor().Verdict(), solver::Verdict::Winnable);
    EXPECT_FALSE(toolbar.lostNotice);
    const int score = s.game()->Score;

    // The player draws, then plays one more card the game's own hint proposes.
    Tap(s.game()->Waste->FaceDown.back());
    Frames(30);
    ASSERT_EQ(s.game()->History.size(), kStepsBeforeTheLosingDraw + 1);
    Frames(3);
    EXPECT_TRUE(toolbar.lostNotice);
    EXPECT_TRUE(s.LostNoticeShown());
    for (int i = 0; i < 60 && !toolbar.undoToWinnableOffered; ++i) Frames(1);
    EXPECT_TRUE(toolbar.undoToWinnableOffered);
    // A hint with nothing to propose leaves the notice as it is; one with a move still shows it.
    s.ShowHint(false);
    Seconds(3);
    EXPECT_TRUE(toolbar.lostNotice) << "the short no-more-moves text took the notice away";

    s.UndoToWinnable();
    EXPECT_EQ(s.game()->History.size(), kStepsBeforeTheLosingDraw);
    EXPECT_EQ(s.game()->UndoCount, 1) << "the player's own undo, counted as one";
    EXPECT_EQ(s.game()->Score, score);
    EXPECT_FALSE(toolbar.lostNotice);
    EXPECT_FALSE(toolbar.undoToWinnableOffered);
    EXPECT_EQ(s.Advisor().Verdict(), solver::Verdict::Winnable);
    // The views followed: the drawn card is back on the stock.
    Frames(30);
    const Card stockTop = s.game()->Waste->FaceDown.back();
    EXPECT_EQ(s.GetCardObject(stockTop)->Owner().GetInParent<StackScript>(), s.GetStackObject(*s.game()->Waste));

    // With undo switched off the notice stays but offers nothing.
    Preferences::Instance().SetAllowUndo(false);
    Tap(stockTop);
    Frames(30);
    for (int i = 0; i < 60; ++i) Frames(1);
    EXPECT_TRUE(toolbar.lostNotice);
    EXPECT_FALSE(toolbar.undoToWinnableOffered);
    s.UndoToWinnable();
    EXPECT_EQ(s.game()->History.size(), kStepsBeforeTheLosingDraw + 1) << "an undo the settings forbid";

    // With the solver switched off the notice goes.
    Preferences::Instance().SetSolverHints(false);
    Frames(1);
    EXPECT_FALSE(toolbar.lostNotice);
}

// Along the solver's solution of some winnable deals in draw three there comes a table where
// every card of the columns lies face up, but the game's own planner finds no way to finish.
bool PlannerStuck(Solitaire& game) {
    for (auto& column : game.Tableau)
        if (!column->FaceDown.empty()) return false;
    return !game.Clone()->GetAutocompleteActions();
}

class SessionDrawThreeFinishTest : public SessionAdviceTest {
protected:
    // The first deal of the generator whose solution comes to such a table, played up to it.
    void PlayToThePlannersDeadEnd() {
        Preferences::Instance().SetDealThreeCards(true);
        for (int seed = 1; seed <= 60; ++seed) {
            StartSession(Solitaire::GenerateSolvableDeck(seed));
            for (const solver::Step& step : Solution()) {
                if (PlannerStuck(*session->game())) break;
                ASSERT_EQ(solver::Replay(*session->game(), {step}).stepsPlayed, 1u);
            }
            Frames(30);
            if (PlannerStuck(*session->game())) return;
            sessionObject.Get()->Destroy();
            Frames(1);
            toolbar.winScreens = 0;  // the deal passed over was played to its win
        }
        FAIL() << "the planner could finish every table of the solutions of seeds 1 to 60";
    }
};

TEST_F(SessionDrawThreeFinishTest, TheSolversMovesFinishWhereThePlannerFindsNone) {
    PlayToThePlannersDeadEnd();
    auto& s = *session;
    ASSERT_FALSE(s.autocompleteBatch() && !s.autocompleteBatch()->empty());
    FramesUntilDecided();
    Frames(1);
    EXPECT_TRUE(toolbar.autocomplete);
    EXPECT_TRUE(s.SolverFinishOffered());

    s.OnAutocompleteClick();
    EXPECT_FALSE(toolbar.autocomplete);
    Seconds(20);
    EXPECT_TRUE(s.game()->Won);
    EXPECT_EQ(toolbar.winScreens, 1);
}

TEST_F(SessionDrawThreeFinishTest, WithTheSettingOffNoFinishIsOffered) {
    Preferences::Instance().SetSolverHints(false);
    PlayToThePlannersDeadEnd();
    Frames(120);
    EXPECT_FALSE(toolbar.autocomplete);
    EXPECT_FALSE(session->SolverFinishOffered());
}

}  // namespace

}  // namespace solitaire
