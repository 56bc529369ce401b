// The solver's verdicts against a plain exhaustive search of the game's own steps, on small
// tables: most cards already home, the rest laid out at random in a few columns (some face
// down), the stock and the waste, in every draw mode and recycle limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "ExhaustiveSearch.h"
#include "SolverTables.h"
#include "solver/Replay.h"
#include "solver/Search.h"

namespace solitaire {

using namespace SolverTables;

namespace {

// The highest few cards of the suits are out of their foundations.
Layout RandomSmallTable(Dice& dice, bool dealThree, ScoreType scoring) {
    Layout layout;
    layout.dealThree = dealThree;
    layout.scoring = scoring;
    layout.recyclesMade = dealThree && scoring != ScoreType::Standard ? dice.Below(3) : 0;
    layout.foundation = {13, 13, 13, 13};
    const int outside = 12 + dice.Below(8);
    for (int k = 0; k < outside;) {
        int suit = dice.Below(4);
        if (layout.foundation[suit] == 0) continue;
        --layout.foundation[suit];
        ++k;
    }
    for (int i = 0; i < 4; ++i) std::swap(layout.pileOfSuit[i], layout.pileOfSuit[dice.Below(4)]);
    CardList cards;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = layout.foundation[suit] + 1; rank <= 13; ++rank) cards.push_back(CardOf(suit, rank));
    for (size_t i = cards.size(); i > 1; --i) std::swap(cards[i - 1], cards[dice.Below(static_cast<int>(i))]);
    const int talon = dice.Below(std::min<int>(outside, 6) + 1);
    const int waste = dice.Below(talon + 1);
    size_t next = 0;
    for (int i = 0; i < talon; ++i) (i < waste ? layout.waste : layout.stock).push_back(cards[next++]);
    std::array<CardList, 7> columns;
    // Few columns, so that cards lie on each other and may block one another.
    const int used = 3 + dice.Below(3);
    for (; next < cards.size(); ++next) columns[dice.Below(used)].push_back(cards[next]);
    for (int c = 0; c < 7; ++c) {
        const int size = static_cast<int>(columns[c].size());
        if (size == 0) continue;
        // Mostly one face-up card; sometimes several at random, which no game builds but the
        // rules still allow to be moved from any of them up.
        const int up = dice.Below(10) < 7 ? 1 : 1 + dice.Below(size);
        layout.down[c].assign(columns[c].begin(), columns[c].end() - up);
        layout.up[c].assign(columns[c].end() - up, columns[c].end());
    }
    return layout;
}

std::string Describe(const Layout& layout) {
    std::string text = "foundations";
    for (int f : layout.foundation) text += " " + std::to_string(f);
    for (int c = 0; c < 7; ++c)
        text += "\ncolumn " + std::to_string(c) + ": down " + JoinCardIds(layout.down[c]) + " up " + JoinCardIds(layout.up[c]);
    text += "\nstock " + JoinCardIds(layout.stock) + "\nwaste " + JoinCardIds(layout.waste);
    return text + "\nrecycles made " + std::to_string(layout.recyclesMade);
}

struct Mode {
    bool dealThree;
    ScoreType scoring;
    uint64_t seed;
};

class CrossCheck : public ::testing::TestWithParam<Mode> {};

// A win the solver finds is proven by its replay; an impossible verdict is proven only by
// the search itself, so every one is checked against the plain search (and a few wins too,
// to show the plain search finds them). The proof with twins counted alike must never call a
// table lost that the solver wins.
TEST_P(CrossCheck, ImpossibleVerdictsAgreeWithAPlainExhaustiveSearch) {
    const Mode mode = GetParam();
    Dice dice{mode.seed};
    int impossibleChecked = 0, winnableChecked = 0, twinsImpossible = 0;
    for (int n = 0; n < 300; ++n) {
        Layout layout = RandomSmallTable(dice, mode.dealThree, mode.scoring);
        auto game = Lay(layout);
        const solver::Position position = solver::Position::FromGame(*game);
        solver::Result result = solver::Solve(position, 2'000'000);
        ASSERT_NE(result.verdict, solver::Verdict::Undecided) << "table " << n << "\n" << Describe(layout);
        const bool won = result.verdict == solver::Verdict::Winnable;
        solver::Search twins(position, 2'000'000);
        twins.TwinsAlike();
        twins.Run();
        EXPECT_NE(twins.GetVerdict(), solver::Verdict::Winnable) << "table " << n;
        if (twins.GetVerdict() == solver::Verdict::Impossible) {
            EXPECT_FALSE(won) << "lost with twins alike, yet won: table " << n << "\n" << Describe(layout);
            ++twinsImpossible;
        }
        if (won) {
            solver::ReplayReport report = solver::Replay(*game, result.steps);
            EXPECT_TRUE(report.Ok()) << "table " << n << ": " << report.refusal;
            if (winnableChecked >= 10) continue;
        }
        std::optional<bool> plain = ExhaustiveSearch::Winnable(ExhaustiveSearch::Table::From(layout), 20000);
        if (!plain) continue;  // too big to search plainly
        EXPECT_EQ(*plain, won) << "table " << n << "\n" << Describe(layout);
        ++(won ? winnableChecked : impossibleChecked);
    }
    EXPECT_EQ(winnableChecked, 10);
    EXPECT_GE(impossibleChecked, 10);
    EXPECT_GE(twinsImpossible, 10);
    RecordProperty("impossibleChecked", impossibleChecked);
    RecordProperty("twinsImpossible", twinsImpossible);
}

// Two sets of tables for each draw mode and recycle limit, so that each test stays short.
INSTANTIATE_TEST_SUITE_P(AllStockRules, CrossCheck,
                         ::testing::Values(Mode{false, ScoreType::Standard, 11}, Mode{false, ScoreType::Standard, 21},
                                           Mode{false, ScoreType::Vegas, 12}, Mode{false, ScoreType::Vegas, 22},
                                           Mode{true, ScoreType::Standard, 13}, Mode{true, ScoreType::Standard, 23},
                                           Mode{true, ScoreType::Vegas, 14}, Mode{true, ScoreType::Vegas, 24}),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return std::string(info.param.dealThree ? "DrawThree" : "DrawOne") +
                                    (info.param.scoring == ScoreType::Standard ? "AnyRecycles" : "VegasRecycles") +
                                    std::to_string(info.param.seed);
                         });

}  // namespace

}  // namespace solitaire
