#include "engine/Batch.h"
#include "engine/DealThreeSolitaire.h"
#include "engine/Solitaire.h"
#include "solver/Replay.h"
#include "solver/Search.h"
#include "table/WinAdvisor.h"

#include <gtest/gtest.h>

#include <memory>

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

// Random deal 1, draw one with Vegas scoring (no recycle): after the first 42 steps of the
// solver's solution a draw loses the game, as the search proves in a few positions.
constexpr int kStepsBeforeTheLosingDraw = 42;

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
