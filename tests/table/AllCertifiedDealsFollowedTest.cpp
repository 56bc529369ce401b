// The advisor's hints followed blindly, deal after deal: every certified deal of seeds 1 to 300
// in each draw mode is won, each on the one search made at the deal. Slow: 600 deals.
#include "engine/DealThreeSolitaire.h"
#include "engine/Solitaire.h"
#include "solver/CertifiedDeal.h"
#include "table/SolverSteps.h"
#include "table/WinAdvisor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace solitaire {

namespace {

constexpr int kDeals = 300;

// Plays the advisor's next step until the win; false when a step is missing or refused.
bool FollowToTheWin(int seed, bool dealThree, std::string& why) {
    auto deck = std::make_shared<const Deck>(CertifiedDeals::GenerateDeck(seed, dealThree));
    std::unique_ptr<Solitaire> game = dealThree ? std::make_unique<DealThreeSolitaire>(deck, nullptr, false)
                                                : std::make_unique<Solitaire>(deck, nullptr, false);
    game->DealCards();
    WinAdvisor advisor;
    for (int step = 0; step < 1000 && !game->Won; ++step) {
        advisor.Follow(*game);
        while (advisor.Searching()) advisor.Step(*game);
        if (advisor.Verdict() != solver::Verdict::Winnable || advisor.Solution().empty()) {
            why = "no winning hint at step " + std::to_string(step);
            return false;
        }
        if (!SolverSteps::Play(*game, advisor.Solution().front())) {
            why = "the hint " + advisor.Solution().front().ToString() + " was refused";
            return false;
        }
    }
    if (advisor.SearchesStarted() != 1) why = std::to_string(advisor.SearchesStarted()) + " searches";
    return game->Won && advisor.SearchesStarted() == 1;
}

class AllCertifiedDealsFollowed : public ::testing::TestWithParam<bool> {};

TEST_P(AllCertifiedDealsFollowed, SlowEveryDealIsWonByItsHints) {
    int won = 0;
    for (int seed = 1; seed <= kDeals; ++seed) {
        std::string why;
        if (FollowToTheWin(seed, GetParam(), why))
            ++won;
        else
            ADD_FAILURE() << "seed " << seed << ": " << why;
    }
    EXPECT_EQ(won, kDeals);
}

INSTANTIATE_TEST_SUITE_P(DrawModes, AllCertifiedDealsFollowed, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "DrawThree" : "DrawOne"; });

}  // namespace

}  // namespace solitaire
