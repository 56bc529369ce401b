#include <gtest/gtest.h>

#include <algorithm>

#include "SolverTables.h"
#include "solver/Replay.h"
#include "solver/Search.h"

namespace solitaire {

using namespace SolverTables;
using solver::Verdict;

namespace {

solver::Position Start(int seed, bool dealThree) {
    return solver::Position::FromDeck(Solitaire::GenerateSolvableDeck(seed), solver::Rules::For(dealThree, ScoreType::Standard));
}

std::vector<solver::Step> FirstWin(const solver::Position& start) {
    solver::Search search(start);
    search.ProofOnly();
    search.Run();
    EXPECT_EQ(search.GetVerdict(), Verdict::Winnable);
    return search.Solution();
}

// The search keys of the positions the steps pass through, the start left out.
std::vector<uint64_t> KeysPassed(solver::Position position, const std::vector<solver::Step>& steps) {
    std::vector<uint64_t> keys;
    for (const solver::Step& step : steps) {
        EXPECT_TRUE(solver::PlayStep(position, step)) << step.ToString();
        keys.push_back(solver::SearchKey(position));
    }
    return keys;
}

}  // namespace

// The search goes on from the first win it proves to a shorter one, which still wins through
// the engine; over a few deals it saves many actions.
TEST(SolverShorterWin, TheWinIsNoLongerThanTheFirstAndStillWins) {
    for (bool dealThree : {false, true}) {
        size_t first = 0, shorter = 0;
        for (int seed = 1; seed <= 8; ++seed) {
            const solver::Position start = Start(seed, dealThree);
            const std::vector<solver::Step> proof = FirstWin(start);
            solver::Result result = solver::Solve(start);
            ASSERT_EQ(result.verdict, Verdict::Winnable) << seed;
            EXPECT_LE(result.steps.size(), proof.size()) << "seed " << seed << " draw three " << dealThree;
            solver::ReplayReport report =
                solver::ReplayDeal(Solitaire::GenerateSolvableDeck(seed), dealThree, ScoreType::Standard, result.steps);
            EXPECT_TRUE(report.Ok()) << "seed " << seed << " draw three " << dealThree << ": " << report.refusal;
            first += proof.size();
            shorter += result.steps.size();
        }
        EXPECT_LT(shorter * 10, first * 9) << "draw three " << dealThree << ": " << shorter << " of " << first;
    }
}

// A position to avoid (one the game has passed) is passed by none of the wins the shorter
// search finds, though the win found without it goes through it.
TEST(SolverShorterWin, APositionToAvoidIsNeverPassed) {
    for (bool dealThree : {false, true}) {
        for (int seed : {2, 5}) {
            const solver::Position start = Start(seed, dealThree);
            const std::vector<uint64_t> passed = KeysPassed(start, solver::Solve(start).steps);
            ASSERT_GT(passed.size(), 30u);
            const uint64_t avoided = passed[passed.size() / 3];

            solver::Search search(start);
            search.Avoid({avoided});
            search.Run();
            ASSERT_EQ(search.GetVerdict(), Verdict::Winnable) << seed;
            const std::vector<uint64_t> keys = KeysPassed(start, search.Solution());
            EXPECT_EQ(std::count(keys.begin(), keys.end(), avoided), 0) << "seed " << seed << " draw three " << dealThree;
        }
    }
}

// Cancelled while it looks for a shorter win, the search keeps the proven verdict and the
// shortest win found so far.
TEST(SolverShorterWin, ACancelAfterTheProofKeepsAWin) {
    const solver::Position start = Start(3, true);
    solver::Search proofOnly(start);
    proofOnly.ProofOnly();
    proofOnly.Run();
    ASSERT_EQ(proofOnly.GetVerdict(), Verdict::Winnable);

    solver::Search search(start);
    EXPECT_FALSE(search.Run(proofOnly.Positions()));  // proven, still looking
    EXPECT_EQ(search.GetVerdict(), Verdict::Undecided);
    search.Cancel();
    EXPECT_TRUE(search.Run(1));
    EXPECT_EQ(search.GetVerdict(), Verdict::Winnable);
    EXPECT_LE(search.Solution().size(), proofOnly.Solution().size());
    EXPECT_TRUE(solver::ReplayDeal(Solitaire::GenerateSolvableDeck(3), true, ScoreType::Standard, search.Solution()).Ok());
}

}  // namespace solitaire
