// The game in which two face-up cards of one colour and rank count as one, and the rules that
// keep the search from moves that can wait.
#include <gtest/gtest.h>

#include <algorithm>

#include "SolverTables.h"
#include "solver/Search.h"
#include "solver/SearchMoves.h"
#include "solver/TwinCards.h"

namespace solitaire {

using namespace SolverTables;
using solver::Verdict;

namespace {

// Every card above the foundations' heights that the layout does not place yet, into the stock
// (bottom first), followed by `last` (drawn first).
void StockTheRest(Layout& layout, const CardList& last = {}) {
    auto placed = [&](const Card& card) {
        auto in = [&](const CardList& list) { return std::find(list.begin(), list.end(), card) != list.end(); };
        for (int c = 0; c < 7; ++c)
            if (in(layout.down[c]) || in(layout.up[c])) return true;
        return in(layout.waste) || in(last);
    };
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = layout.foundation[suit] + 1; rank <= 13; ++rank)
            if (!placed(CardOf(suit, rank))) layout.stock.push_back(CardOf(suit, rank));
    layout.stock.insert(layout.stock.end(), last.begin(), last.end());
}

solver::Position PositionOf(const Layout& layout) { return solver::Position::FromGame(*Lay(layout)); }

TEST(TwinCards, TwoFaceUpTwinsCountAsOneAndAFaceDownTwinDoesNot) {
    Layout layout;
    layout.foundation = {6, 6, 6, 6};
    layout.up[0] = {C("8:0"), C("7:1")};  // 8♠ 7♥
    layout.up[1] = {C("8:3"), C("7:2")};  // 8♣ 7♦
    StockTheRest(layout);
    solver::Position position = PositionOf(layout);
    const uint64_t key = position.Key(), alike = solver::TwinsAlikeKey(position);
    position.SwapCards(0, 1, 1, 1);
    EXPECT_NE(position.Key(), key);
    EXPECT_EQ(solver::TwinsAlikeKey(position), alike);
    // The swap kept the key as a rebuilt one.
    solver::Position rebuilt = position;
    rebuilt.RebuildKeys();
    EXPECT_EQ(rebuilt.Key(), position.Key());

    layout.up[1] = {C("8:3")};
    layout.down[1] = {C("7:2")};
    solver::Position hidden = PositionOf(layout);
    const uint64_t hiddenAlike = solver::TwinsAlikeKey(hidden);
    hidden.SwapCards(0, 1, 1, 0);
    EXPECT_NE(solver::TwinsAlikeKey(hidden), hiddenAlike);
}

TEST(TwinCards, ATopCardGoesHomeAsItsTwinAndTheUndoRestoresTheTable) {
    // Hearts wait for the 7♥, which lies under the 6♣; the 7♦ is on top of its column.
    Layout layout;
    layout.foundation = {6, 6, 5, 5};
    layout.up[0] = {C("8:0"), C("7:1"), C("6:3")};
    layout.up[1] = {C("8:3"), C("7:2")};
    StockTheRest(layout);
    solver::Position position = PositionOf(layout);
    const solver::Position before = position;
    std::vector<solver::SearchMove> moves;
    solver::AddTwinMoves(position, moves);
    auto twin = std::find_if(moves.begin(), moves.end(), [](const solver::SearchMove& m) { return m.kind == solver::MoveKind::TwinToFoundation; });
    ASSERT_NE(twin, moves.end());
    EXPECT_EQ(std::count_if(moves.begin(), moves.end(), [](const solver::SearchMove& m) { return m.kind == solver::MoveKind::TwinToFoundation; }), 1);

    const solver::AppliedMove applied = solver::Apply(position, *twin);
    EXPECT_EQ(position.foundation[1], 7);
    EXPECT_EQ(position.columns[1].size, 1);
    EXPECT_EQ(position.columns[0].cards[1], solver::CardOf(2, 7));  // the 7♦ took the 7♥'s place
    EXPECT_EQ(solver::TwinsAlikeKey(position), [&] {
        solver::Position real = before;  // the same table, had the 7♥ lain on top
        real.SwapCards(0, 1, 1, 1);
        solver::SearchMove home;
        home.from = 1;
        solver::Apply(real, home);
        return solver::TwinsAlikeKey(real);
    }());
    solver::Undo(position, applied);
    EXPECT_TRUE(position.SameCards(before));
    EXPECT_EQ(position.Key(), before.Key());
}

TEST(TwinCards, ARunLeavesACardWhoseTwinInItsPlaceWouldGoHome) {
    // Off the 7♦ the 6♣ serves nothing in the real game (the 6♠ is out of reach); had the 7♥
    // lain there, it would go home.
    Layout layout;
    layout.dealThree = true;
    layout.foundation = {5, 6, 5, 5};
    layout.up[0] = {C("8:0"), C("7:2"), C("6:3")};
    layout.up[1] = {C("8:3"), C("7:1")};
    StockTheRest(layout, {C("6:0")});
    const solver::Position position = PositionOf(layout);
    auto offers = [](const std::vector<solver::SearchMove>& moves) {
        return std::any_of(moves.begin(), moves.end(), [](const solver::SearchMove& m) {
            return m.kind == solver::MoveKind::ColumnToColumn && m.from == 0 && m.root == 2 && m.to == 1;
        });
    };
    std::vector<solver::SearchMove> real, twins;
    solver::GenerateMoves(position, real);
    solver::AddTwinMoves(position, twins);
    EXPECT_FALSE(offers(real));
    EXPECT_TRUE(offers(twins));
}

TEST(TwinCards, NoLossIsProvenWhereOnlyATwinInTheOthersPlaceWins) {
    // Lost in the real game; with the twins alike a win is found, so nothing is proven.
    Layout layout;
    layout.foundation = {9, 10, 7, 9};
    layout.down[0] = {C("12:3"), C("9:2"), C("12:0"), C("13:1")};
    layout.up[0] = {C("11:2")};
    layout.down[1] = {C("13:3"), C("12:1"), C("11:3"), C("10:0")};
    layout.up[1] = {C("8:2")};
    layout.down[2] = {C("12:2"), C("13:0"), C("10:2"), C("11:1"), C("13:2"), C("11:0")};
    layout.up[2] = {C("10:3")};
    const solver::Position position = PositionOf(layout);
    ASSERT_EQ(solver::Solve(position).verdict, Verdict::Impossible);
    solver::Search twins(position, 100'000);
    twins.TwinsAlike();
    twins.Run();
    EXPECT_EQ(twins.GetVerdict(), Verdict::Undecided);
    EXPECT_LT(twins.Positions(), 100'000u) << "ended by its budget, not by a win";
    EXPECT_TRUE(twins.Solution().empty());
}

// A three back from its foundation can only hold a two of the other colour: the search offers
// the move only while such a two could be laid on it at once.
TEST(SolverMoves, AThreeComesDownOnlyForATwoOfTheOtherColourWithinReach) {
    struct Case {
        const char* name;
        bool dealThree;
        bool twoOnTable;
        int twoDrawnAs;  // the two's place in the stock's drawing order, from 1
        bool offered;
    } cases[] = {
        {"two on a column", true, true, 0, true},
        {"two the first stock card, draw three", true, false, 1, false},
        {"two the third stock card, draw three", true, false, 3, true},
        {"two the first stock card, draw one", false, false, 1, true},
    };
    for (const Case& c : cases) {
        Layout layout;
        layout.dealThree = c.dealThree;
        layout.foundation = {3, 1, 13, 13};  // the 3♠ may come down onto the 4♥
        layout.up[0] = {C("4:1")};
        CardList last;
        if (c.twoOnTable) {
            layout.up[1] = {C("2:1")};
        } else {
            // Drawn after the cards that follow it in the list.
            last = {C("2:1")};
            for (int k = 1; k < c.twoDrawnAs; ++k) last.push_back(CardOf(1, 13 - k));
        }
        StockTheRest(layout, last);
        const solver::Position position = PositionOf(layout);
        std::vector<solver::SearchMove> moves;
        solver::GenerateMoves(position, moves);
        const bool offered = std::any_of(moves.begin(), moves.end(), [](const solver::SearchMove& m) {
            return m.kind == solver::MoveKind::FoundationToColumn && m.from == 0;
        });
        EXPECT_EQ(offered, c.offered) << c.name;
    }
}

// Nothing lies on a two in a column (an ace never does), so a two goes home without a choice,
// whatever the other suits hold, and never comes back down.
TEST(SolverMoves, ATwoGoesHomeWithoutAChoiceAndNeverComesBackDown) {
    Layout layout;
    layout.dealThree = true;  // (no stock card goes home without a choice)
    layout.foundation = {0, 2, 1, 0};  // hearts to the 2♥, the A♦ home, no black ace
    layout.up[0] = {C("2:2")};
    layout.up[1] = {C("3:0")};  // a black three the 2♥ could lie on
    StockTheRest(layout);
    solver::Position position = PositionOf(layout);
    std::vector<solver::SearchMove> moves;
    solver::GenerateMoves(position, moves);
    EXPECT_FALSE(std::any_of(moves.begin(), moves.end(), [](const solver::SearchMove& m) {
        return m.kind == solver::MoveKind::FoundationToColumn;
    }));
    std::vector<solver::AppliedMove> done;
    solver::ApplyAutoMoves(position, done);
    EXPECT_EQ(position.foundation[2], 2) << "the 2♦ went home";
}

}  // namespace

}  // namespace solitaire
