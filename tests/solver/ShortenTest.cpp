#include <gtest/gtest.h>

#include "SolverTables.h"
#include "solver/Replay.h"
#include "solver/Search.h"
#include "solver/Shorten.h"

namespace solitaire {

using namespace SolverTables;

namespace {

// The search's solution.
std::vector<solver::Step> SolutionSteps(const solver::Position& start) {
    solver::Search search(start);
    search.Run();
    EXPECT_EQ(search.GetVerdict(), solver::Verdict::Winnable);
    return search.Solution();
}

}  // namespace

// The steps of a solution lengthened by a detour (a card moved out and back, extra passes
// through the stock) come back without it, and still win through the engine.
TEST(SolverShorten, DetoursComeOutAndTheWinStays) {
    for (bool dealThree : {false, true}) {
        for (int seed : {1, 2, 3}) {
            const Deck deck = Solitaire::GenerateSolvableDeck(seed);
            const solver::Position start = solver::Position::FromDeck(deck, solver::Rules::For(dealThree, ScoreType::Standard));
            std::vector<solver::Step> steps = SolutionSteps(start);
            // A whole pass through the stock, and back to where it was, before the solution.
            std::vector<solver::Step> detour;
            solver::Position walk = start;
            while (solver::PlayStep(walk, solver::Step::Draw())) detour.push_back(solver::Step::Draw());
            ASSERT_TRUE(solver::PlayStep(walk, solver::Step::Recycle()));
            detour.push_back(solver::Step::Recycle());
            detour.insert(detour.end(), steps.begin(), steps.end());
            ASSERT_TRUE(solver::ReplayDeal(deck, dealThree, ScoreType::Standard, detour).Ok());

            const std::vector<solver::Step> shorter = solver::Shorten(start, detour);
            EXPECT_LE(shorter.size(), steps.size()) << "seed " << seed << " draw three " << dealThree;
            solver::ReplayReport report = solver::ReplayDeal(deck, dealThree, ScoreType::Standard, shorter);
            EXPECT_TRUE(report.Ok()) << "seed " << seed << " draw three " << dealThree << ": " << report.refusal;
        }
    }
}

TEST(SolverShorten, StepsThatDoNotWinComeBackAsTheyWere) {
    const Deck deck = Solitaire::GenerateSolvableDeck(1);
    const solver::Position start = solver::Position::FromDeck(deck, solver::Rules::For(false, ScoreType::Standard));
    std::vector<solver::Step> steps = SolutionSteps(start);
    steps.pop_back();  // the last card stays off its foundation
    EXPECT_EQ(solver::Shorten(start, steps), steps);
    const std::vector<solver::Step> refused = {solver::Step::Recycle(), solver::Step::Draw()};
    EXPECT_EQ(solver::Shorten(start, refused), refused);
}

}  // namespace solitaire
