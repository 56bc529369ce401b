#include "engine/Batch.h"
#include "engine/DealThreeSolitaire.h"
#include "engine/Solitaire.h"
#include "solver/CertifiedDeal.h"
#include "solver/Replay.h"
#include "solver/Search.h"
#include "table/WinAdvisor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace solitaire {

namespace {

std::unique_ptr<Solitaire> Deal(const Deck& deck, bool dealThree, ScoreType scoring) {
    auto shared = std::make_shared<const Deck>(deck);
    std::unique_ptr<Solitaire> game = dealThree ? std::make_unique<DealThreeSolitaire>(shared, nullptr, false)
                                                : std::make_unique<Solitaire>(shared, nullptr, false);
    game->scoreType = scoring;
    game->DealCards();
    return game;
}

// Steps the advisor until its search for the followed position is over; returns the slices.
int SearchToTheEnd(WinAdvisor& advisor, Solitaire& game) {
    int slices = 0;
    advisor.Follow(game);
    while (advisor.Searching()) {
        advisor.Step(game);
        ++slices;
    }
    return slices;
}

struct SliceCase {
    const char* name;
    bool generated;
    int seed;
    bool dealThree;
    ScoreType scoring;
    uint64_t budget;
};

class WinAdvisorSlicesTest : public ::testing::TestWithParam<SliceCase> {};

TEST_P(WinAdvisorSlicesTest, SlicesEndWithTheVerdictAndSolutionOfAWholeSolve) {
    const SliceCase& c = GetParam();
    auto game = Deal(c.generated ? Solitaire::GenerateSolvableDeck(c.seed) : Deck::GetRandomDeck(c.seed), c.dealThree,
                     c.scoring);
    const solver::Result whole = solver::Solve(solver::Position::FromGame(*game), c.budget);
    WinAdvisor advisor(/*slicePositions=*/500, c.budget);
    const int slices = SearchToTheEnd(advisor, *game);
    EXPECT_EQ(advisor.Verdict(), whole.verdict);
    EXPECT_EQ(advisor.Solution(), whole.steps);
    // Spread over frames, a share of positions each.
    EXPECT_GE(static_cast<uint64_t>(slices), whole.positions / 500);
    if (whole.positions > 500) {
        EXPECT_GT(slices, 1);
    }
    if (whole.verdict == solver::Verdict::Winnable) {
        auto copy = game->Clone();
        EXPECT_TRUE(solver::Replay(*copy, advisor.Solution()).Ok());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Deals, WinAdvisorSlicesTest,
    ::testing::Values(SliceCase{"GeneratedDrawOne", true, 3, false, ScoreType::Standard, 200'000},
                      SliceCase{"GeneratedDrawThree", true, 4, true, ScoreType::Standard, 200'000},
                      SliceCase{"RandomVegasDrawOne", false, 1, false, ScoreType::Vegas, 200'000},
                      SliceCase{"RandomDrawOne", false, 2, false, ScoreType::Standard, 200'000},
                      // The budget runs out: undecided, as the whole search says.
                      SliceCase{"BudgetTooSmall", false, 5, true, ScoreType::Standard, 1'200}),
    [](const ::testing::TestParamInfo<SliceCase>& info) { return std::string(info.param.name); });

TEST(WinAdvisorTest, AStepDropsTheSearchAndStartsOverOnTheNewPosition) {
    auto game = Deal(Solitaire::GenerateSolvableDeck(3), false, ScoreType::Standard);
    WinAdvisor advisor(/*slicePositions=*/5);
    advisor.Follow(*game);
    advisor.Step(*game);
    ASSERT_TRUE(advisor.Searching()) << "the deal was decided within one small slice";
    EXPECT_EQ(advisor.Depth(), 0);

    game->DealCardsFromWasteStack();
    advisor.Follow(*game);
    EXPECT_EQ(advisor.Depth(), 1);
    EXPECT_TRUE(advisor.Searching());
    EXPECT_EQ(advisor.Verdict(), solver::Verdict::Undecided);
    SearchToTheEnd(advisor, *game);
    const solver::Result whole = solver::Solve(solver::Position::FromGame(*game));
    EXPECT_EQ(advisor.Verdict(), whole.verdict);
    EXPECT_EQ(advisor.Solution(), whole.steps);

    // Following the same table again changes nothing.
    advisor.Follow(*game);
    EXPECT_FALSE(advisor.Searching());
    EXPECT_EQ(advisor.Verdict(), whole.verdict);

    // Back at the deal: its search had been dropped, so it starts again from the deal.
    game->Undo();
    advisor.Follow(*game);
    EXPECT_EQ(advisor.Depth(), 0);
    EXPECT_TRUE(advisor.Searching());
}

TEST(WinAdvisorTest, AnUndoneAndRedoneStepIsANewPositionEvenWithTheSameCards) {
    auto game = Deal(Solitaire::GenerateSolvableDeck(3), false, ScoreType::Standard);
    WinAdvisor advisor;
    SearchToTheEnd(advisor, *game);
    game->DealCardsFromWasteStack();
    SearchToTheEnd(advisor, *game);
    ASSERT_EQ(advisor.Verdict(), solver::Verdict::Winnable);
    // Undone and made again: the same cards at the same depth, known without a new search.
    game->Undo();
    advisor.Follow(*game);
    EXPECT_EQ(advisor.Verdict(), solver::Verdict::Winnable) << "the deal's verdict is remembered";
    game->DealCardsFromWasteStack();
    advisor.Follow(*game);
    EXPECT_EQ(advisor.Depth(), 1);
    EXPECT_TRUE(advisor.Searching()) << "a new batch at depth 1: what was known of the old one no longer counts";
}

// Random deal 1, draw one with Vegas scoring (no recycle): after the first 44 steps of the
// solver's solution a draw loses the game, as the search proves in a few positions.
constexpr int kStepsBeforeTheLosingDraw = 44;

std::unique_ptr<Solitaire> OneDrawFromLosing() {
    auto game = Deal(Deck::GetRandomDeck(1), false, ScoreType::Vegas);
    const solver::Result opening = solver::Solve(solver::Position::FromGame(*game));
    EXPECT_EQ(opening.verdict, solver::Verdict::Winnable);
    std::vector<solver::Step> first(opening.steps.begin(), opening.steps.begin() + kStepsBeforeTheLosingDraw);
    EXPECT_EQ(solver::Replay(*game, first).stepsPlayed, first.size());
    return game;
}

// One step of the game's own hint.
void PlayHint(Solitaire& game) {
    ActionList hint = game.Hint();
    ASSERT_FALSE(hint.empty());
    if (auto* move = dynamic_cast<Move*>(hint.front().get())) {
        game.MoveCardOntoStack(move->GetCard(), move->Destination());
    } else {
        ASSERT_FALSE(game.Waste->FaceDown.empty());
        game.DealCardsFromWasteStack();
    }
}

// Plays the losing draw, then `more` steps of the game's own hints.
void LoseAndPlayOn(Solitaire& game, int more) {
    ASSERT_FALSE(game.Waste->FaceDown.empty());
    game.DealCardsFromWasteStack();
    for (int i = 0; i < more; ++i) PlayHint(game);
}

TEST(WinAdvisorTest, ALostPositionCountsTheUndosBackToTheLastWinnableOne) {
    auto game = OneDrawFromLosing();
    WinAdvisor advisor;
    SearchToTheEnd(advisor, *game);
    ASSERT_EQ(advisor.Verdict(), solver::Verdict::Winnable);
    LoseAndPlayOn(*game, 0);
    SearchToTheEnd(advisor, *game);
    ASSERT_EQ(advisor.Verdict(), solver::Verdict::Impossible);
    EXPECT_TRUE(advisor.Solution().empty());

    // Two more steps: lost as well, known from the lost position they come from.
    for (int i = 0; i < 2; ++i) {
        PlayHint(*game);
        advisor.Follow(*game);
        EXPECT_FALSE(advisor.Searching());
        EXPECT_EQ(advisor.Verdict(), solver::Verdict::Impossible);
    }
    EXPECT_FALSE(advisor.UndoTargetKnown());
    for (int frame = 0; frame < 1000 && !advisor.UndoTargetKnown(); ++frame) advisor.Step(*game);
    ASSERT_TRUE(advisor.UndoTargetKnown());
    ASSERT_EQ(advisor.UndosToWinnable(), 3);

    for (int i = 0; i < 3; ++i) game->Undo();
    advisor.Follow(*game);
    EXPECT_EQ(advisor.Verdict(), solver::Verdict::Winnable);
    EXPECT_EQ(advisor.UndosToWinnable(), std::nullopt);
}

TEST(WinAdvisorTest, TheSearchBackFindsTheTargetThroughPositionsItNeverFollowed) {
    auto game = OneDrawFromLosing();
    LoseAndPlayOn(*game, 2);
    const solver::Position before = solver::Position::FromGame(*game);
    const size_t history = game->History.size();
    const int counter = Batch::Counter();

    // A restored game: nothing of its history was seen.
    WinAdvisor advisor;
    for (int frame = 0; frame < 5000 && !advisor.UndoTargetKnown(); ++frame) {
        advisor.Follow(*game);
        advisor.Step(*game);
    }
    ASSERT_EQ(advisor.Verdict(), solver::Verdict::Impossible);
    ASSERT_TRUE(advisor.UndoTargetKnown());
    EXPECT_EQ(advisor.UndosToWinnable(), 3);
    // The search back worked on a copy: the game, its history and the batch numbers are as they were.
    EXPECT_TRUE(solver::Position::FromGame(*game).SameCards(before));
    EXPECT_EQ(game->History.size(), history);
    EXPECT_EQ(Batch::Counter(), counter);
}

TEST(WinAdvisorTest, ALostDealOffersNoUndo) {
    // Draw three with two recycles: the advisor proves some random deal lost from its opening.
    for (int seed = 1; seed <= 60; ++seed) {
        auto game = Deal(Deck::GetRandomDeck(seed), true, ScoreType::Vegas);
        const solver::Result whole = solver::Solve(solver::Position::FromGame(*game), 100'000);
        if (whole.verdict != solver::Verdict::Impossible) continue;
        WinAdvisor advisor(WinAdvisor::kSlicePositions, 100'000);
        for (int frame = 0; frame < 1000 && !advisor.UndoTargetKnown(); ++frame) {
            advisor.Follow(*game);
            advisor.Step(*game);
        }
        EXPECT_EQ(advisor.Verdict(), solver::Verdict::Impossible);
        EXPECT_TRUE(advisor.UndoTargetKnown());
        EXPECT_EQ(advisor.UndosToWinnable(), std::nullopt) << "seed " << seed;
        return;
    }
    GTEST_SKIP() << "no random deal of seeds 1 to 60 is proven lost within the budget";
}

}  // namespace

}  // namespace solitaire

namespace solitaire {

namespace {

// Plays the advisor's next step on the game.
void PlayAdvice(WinAdvisor& advisor, Solitaire& game) {
    ASSERT_FALSE(advisor.Solution().empty());
    const solver::Step step = advisor.Solution().front();
    ASSERT_TRUE(solver::Replay(game, {step}).refusal.empty()) << step.ToString();
}

// The search keys of the game's positions from the deal to now.
std::vector<uint64_t> PassedKeys(Solitaire& game) {
    std::vector<uint64_t> passed;
    auto past = game.Clone();
    for (;;) {
        passed.push_back(solver::SearchKey(solver::Position::FromGame(*past)));
        if (past->History.empty()) return passed;
        past->Undo();
    }
}

// A run moved from one face-up card onto another column, which the same move can take back.
std::optional<solver::Step> TakeBackableMove(Solitaire& game, const solver::Step& next) {
    for (int from = 0; from < Solitaire::kTableauCount; ++from) {
        const Stack& column = *game.Tableau[from];
        for (size_t h = 1; h < column.FaceUp.size(); ++h) {
            auto run = column.GetSubStack(column.FaceUp[h], 0);
            for (int to = 0; run && to < Solitaire::kTableauCount; ++to) {
                const solver::Step step = solver::Step::MoveTo(column.FaceUp[h], false, to);
                if (to != from && !(step == next) && game.CanMergeStacks(*run, *game.Tableau[to])) return step;
            }
        }
    }
    return std::nullopt;
}

TEST(WinAdvisorLearnsTest, AStepOnTheSolutionKeepsTheRestAndAStepOffItSearchesAvoidingThePast) {
    auto game = Deal(CertifiedDeals::GenerateDeck(17, true), true, ScoreType::Standard);
    WinAdvisor advisor;
    SearchToTheEnd(advisor, *game);
    ASSERT_EQ(advisor.Verdict(), solver::Verdict::Winnable);
    const std::vector<solver::Step> whole = advisor.Solution();
    int deviations = 0;
    for (size_t i = 0; i + 1 < whole.size(); ++i) {
        const solver::Step next = advisor.Solution().front();
        // Off the solution by a move the player could take back: searched anew, and the new
        // solution passes through none of the positions the game has passed.
        if (std::optional<solver::Step> off = TakeBackableMove(*game, next)) {
            const std::vector<uint64_t> passed = PassedKeys(*game);
            const int searches = advisor.SearchesStarted();
            ASSERT_TRUE(solver::Replay(*game, {*off}).refusal.empty());
            const uint64_t here = solver::SearchKey(solver::Position::FromGame(*game));
            if (std::find(passed.begin(), passed.end(), here) != passed.end()) {
                // The same position for the solver (the safe moves home make them one): no step off.
                game->Undo();
                advisor.Follow(*game);
            } else {
            SearchToTheEnd(advisor, *game);
            EXPECT_EQ(advisor.SearchesStarted(), searches + 1);
            ASSERT_EQ(advisor.Verdict(), solver::Verdict::Winnable) << off->ToString();
            solver::Position position = solver::Position::FromGame(*game);
            for (const solver::Step& step : advisor.Solution()) {
                ASSERT_TRUE(solver::PlayStep(position, step)) << step.ToString();
                auto hit = std::find(passed.begin(), passed.end(), solver::SearchKey(position));
                EXPECT_EQ(hit, passed.end()) << (hit - passed.begin()) << " of " << passed.size() << " after " << off->ToString() << " the new solution leads back at " << step.ToString();
            }
            EXPECT_TRUE(position.IsWon());
            ++deviations;
            game->Undo();
            advisor.Follow(*game);
            ASSERT_EQ(advisor.Solution().front(), next) << "the solution held before the step off is back";
            }
        }
        PlayAdvice(advisor, *game);
        advisor.Follow(*game);
        EXPECT_FALSE(advisor.Searching()) << "step " << i;
        ASSERT_EQ(advisor.Verdict(), solver::Verdict::Winnable);
        EXPECT_EQ(advisor.Solution(), std::vector<solver::Step>(whole.begin() + static_cast<std::ptrdiff_t>(i) + 1, whole.end()));
    }
    EXPECT_GT(deviations, 3);
    EXPECT_EQ(advisor.SearchesStarted(), 1 + deviations);
}

TEST(WinAdvisorLearnsTest, ALostPositionStaysLostAcrossAnUndoAndTheSameStepMadeAgain) {
    auto game = OneDrawFromLosing();
    WinAdvisor advisor;
    SearchToTheEnd(advisor, *game);
    LoseAndPlayOn(*game, 0);
    SearchToTheEnd(advisor, *game);
    ASSERT_EQ(advisor.Verdict(), solver::Verdict::Impossible);
    const int searches = advisor.SearchesStarted();
    EXPECT_GT(advisor.LostPositionsKnown(), 0u);
    // Undone and drawn again: a new batch, but the table of lost positions knows it at once.
    game->Undo();
    advisor.Follow(*game);
    game->DealCardsFromWasteStack();
    advisor.Follow(*game);
    EXPECT_FALSE(advisor.Searching());
    EXPECT_EQ(advisor.Verdict(), solver::Verdict::Impossible);
    EXPECT_EQ(advisor.SearchesStarted(), searches);
}

// Certified deal 18, draw three: the 2♦ played from the waste at the third step loses the game,
// which the real game's search proves only after millions of positions.
TEST(WinAdvisorLearnsTest, AProofOfLossGoesOnWhileThePlayerPlaysOnAndCoversEveryLaterPosition) {
    auto game = Deal(CertifiedDeals::GenerateDeck(18, true), true, ScoreType::Standard);
    WinAdvisor advisor;
    const solver::Step draw = solver::Step::Draw();
    ASSERT_TRUE(solver::Replay(*game, {draw, draw, solver::Step::MoveTo(Card::FromId("2:2"), false, 5)}).refusal.empty());
    advisor.Follow(*game);
    for (uint64_t positions = 0; positions < 2 * WinAdvisor::kProbePositions; positions += advisor.SlicePositions())
        advisor.Step(*game);
    ASSERT_EQ(advisor.ProofsStarted(), 1) << "no proof once the probe found no win";
    ASSERT_EQ(advisor.Verdict(), solver::Verdict::Undecided);

    game->DealCardsFromWasteStack();
    SearchToTheEnd(advisor, *game);
    EXPECT_EQ(advisor.Verdict(), solver::Verdict::Impossible);
    EXPECT_EQ(advisor.ProofsStarted(), 1) << "the proof started over on the step";
    EXPECT_LT(advisor.PositionsSearched(), WinAdvisor::kPositionBudget / 4);
    game->Undo();
    advisor.Follow(*game);
    EXPECT_EQ(advisor.Verdict(), solver::Verdict::Impossible) << "the position the proof was for";
    EXPECT_FALSE(advisor.Searching());
}

TEST(WinAdvisorLearnsTest, APositionThatRanOutIsNotSearchedAgainAndAGameSearchesNoMoreThanItsBudget) {
    // Random deal 1, draw three, is not decided within 1,200 positions.
    auto game = Deal(Deck::GetRandomDeck(1), true, ScoreType::Standard);
    WinAdvisor advisor(/*slicePositions=*/500, /*positionBudget=*/1'200, /*gameBudget=*/3'000);
    SearchToTheEnd(advisor, *game);
    ASSERT_EQ(advisor.Verdict(), solver::Verdict::Undecided);
    // Three draws in draw three with any recycles: the same position for the solver.
    for (int i = 0; i < 8 && !game->Waste->FaceDown.empty(); ++i) game->DealCardsFromWasteStack();
    game->RotateWasteStack();
    advisor.Follow(*game);
    EXPECT_FALSE(advisor.Searching()) << "the position that ran out was searched again";
    EXPECT_EQ(advisor.SearchesStarted(), 1);

    // Other positions are searched until the game's budget is spent, then no more.
    for (int i = 0; i < 12; ++i) {
        ActionList hint = game->Hint();
        if (hint.empty()) break;
        if (auto* move = dynamic_cast<Move*>(hint.front().get()))
            game->MoveCardOntoStack(move->GetCard(), move->Destination());
        else if (!game->Waste->FaceDown.empty())
            game->DealCardsFromWasteStack();
        else
            game->RotateWasteStack();
        SearchToTheEnd(advisor, *game);
    }
    EXPECT_LE(advisor.PositionsSearched(), 3'000u);
    EXPECT_GE(advisor.PositionsSearched(), 2'400u);
    advisor.Follow(*game);
    EXPECT_FALSE(advisor.Searching());
}

}  // namespace

}  // namespace solitaire
