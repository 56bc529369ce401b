/*
 * Checks the solver's Position against the engine's tables. Decks and laid-out games from the
 * shared helpers go through FromDeck or FromGame, and the results are compared by their cards and
 * by a 64-bit key, which has to agree where two tables count as one position and differ where they
 * do not. A random walk then holds the key kept move by move against one rebuilt from the cards,
 * and the last test feeds in tables the conversions must refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SolverTables.h"
#include "solver/Position.h"
#include "solver/SearchMoves.h"

namespace solitaire {

using namespace SolverTables;
using solver::Position;

TEST(SolverPosition, ADealReadsAsTheEngineDealsIt) {
    for (int seed : {1, 2, 77}) {
        for (bool dealThree : {false, true}) {
            Deck deck = Deck::GetRandomDeck(seed);
            Position fromDeck = Position::FromDeck(deck, solver::Rules::For(dealThree, ScoreType::Standard));
            Position fromGame = Position::FromGame(*Dealt(deck, dealThree));
            EXPECT_TRUE(fromDeck.SameCards(fromGame)) << seed;
            EXPECT_EQ(fromDeck.Key(), fromGame.Key());
            // The deck's last card is drawn first.
            EXPECT_EQ(fromDeck.talon[0], solver::IndexOf(deck.Cards[51]));
            // The columns take 1 + 2 + ... + 7 = 28 cards, which leaves 52 - 28 = 24.
            EXPECT_EQ(fromDeck.talonSize, 24);
            EXPECT_EQ(fromDeck.columns[6].down, 6);
        }
    }
}

TEST(SolverPosition, TheStockRulesFollowTheScoring) {
    struct Case {
        bool dealThree;
        ScoreType scoring;
        int made;
        int left;
    } cases[] = {
        {false, ScoreType::Standard, 5, solver::Rules::kUnlimited},
        {false, ScoreType::Vegas, 0, 0},
        {false, ScoreType::None, 0, 0},
        {true, ScoreType::Standard, 7, solver::Rules::kUnlimited},
        {true, ScoreType::Vegas, 0, 2},
        {true, ScoreType::VegasCumulative, 1, 1},
        {true, ScoreType::Vegas, 2, 0},
    };
    for (const Case& c : cases) {
        auto game = Dealt(Deck::GetRandomDeck(3), c.dealThree, c.scoring);
        // Setting the counter stands in for playing through the stock that often. In draw three,
        // Vegas allows two recycles in all, so one made leaves 1 and two leave 0, while Standard
        // stays unlimited even after seven.
        game->WastePileFlipCount = c.made;
        Position position = Position::FromGame(*game);
        EXPECT_EQ(position.recyclesLeft, c.left) << c.dealThree << " " << static_cast<int>(c.scoring) << " " << c.made;
        EXPECT_EQ(position.drawCount, c.dealThree ? 3 : 1);
    }
}

TEST(SolverPosition, TheKeyIgnoresTheOrderOfTheColumnsButNotWhatTheyHold) {
    auto game = Dealt(Deck::GetRandomDeck(5), false);
    const uint64_t key = Position::FromGame(*game).Key();
    // Both halves of the column have to trade places. Swapping the face-down cards alone would
    // change what each column holds, and so the key.
    std::swap(game->Tableau[1]->FaceDown, game->Tableau[4]->FaceDown);
    std::swap(game->Tableau[1]->FaceUp, game->Tableau[4]->FaceUp);
    EXPECT_EQ(Position::FromGame(*game).Key(), key);

    // The same cards at the same heights, shared out differently between two columns.
    Layout a;
    a.foundation = {11, 11, 13, 13};
    a.down[0] = {C("13:0")};
    a.up[0] = {C("12:1")};
    a.down[1] = {C("13:1")};
    a.up[1] = {C("12:0")};
    Layout b = a;
    // In a, the spade king lies under the heart queen and the heart king under the spade queen; in
    // b each king lies under the queen of its own suit. A key that mixed in cards and heights
    // without tying them to their column would not tell the two apart.
    std::swap(b.up[0], b.up[1]);
    EXPECT_NE(Position::FromGame(*Lay(a)).Key(), Position::FromGame(*Lay(b)).Key());
}

TEST(SolverPosition, WherePointersAreOnePositionTheKeysAgree) {
    auto keyWithWaste = [](bool dealThree, ScoreType scoring, int wasteCards) {
        auto game = Dealt(Deck::GetRandomDeck(9), dealThree, scoring);
        // Cards are turned one by one even in draw three, so that a waste of 4, which draws of
        // three from a full stock do not give, can be set up.
        for (int i = 0; i < wasteCards; ++i) game->Waste->FlipCard(1);
        return Position::FromGame(*game).Key();
    };
    // Draw one with any number of recycles: every waste size is reached from every other.
    EXPECT_EQ(keyWithWaste(false, ScoreType::Standard, 0), keyWithWaste(false, ScoreType::Standard, 7));
    // Draw three: the sizes 0, 3, 6, ... 24 are one cycle; 4 is off it.
    EXPECT_EQ(keyWithWaste(true, ScoreType::Standard, 0), keyWithWaste(true, ScoreType::Standard, 6));
    EXPECT_EQ(keyWithWaste(true, ScoreType::Standard, 3), keyWithWaste(true, ScoreType::Standard, 24));
    // From 4 the draws lead to 7, 10, ... 22, 24 and after a recycle into the cycle, but nothing
    // in the cycle leads back to 4.
    EXPECT_NE(keyWithWaste(true, ScoreType::Standard, 3), keyWithWaste(true, ScoreType::Standard, 4));
    // With recycles limited, the place in the pass counts.
    EXPECT_NE(keyWithWaste(false, ScoreType::Vegas, 0), keyWithWaste(false, ScoreType::Vegas, 7));
    // Sizes 0 and 6 lie on the same cycle, but going from 6 back to 0 costs one of the two
    // recycles.
    EXPECT_NE(keyWithWaste(true, ScoreType::Vegas, 0), keyWithWaste(true, ScoreType::Vegas, 6));
}

// Random walks over the search's own moves: after every move the incrementally kept key is
// the key of the position rebuilt from scratch, and undoing every move gives back the start.
TEST(SolverPosition, MovesKeepTheKeyAndUndoRestoresThePosition) {
    uint64_t dice = 12345;
    auto below = [&dice](size_t n) {
        // A linear congruential step that wraps modulo 2^64. The fixed start value makes each run
        // walk the same moves, and the shift below drops the low bits, which repeat after short
        // periods.
        dice = dice * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<size_t>((dice >> 33) % n);
    };
    size_t total = 0;
    for (int seed = 1; seed <= 12; ++seed) {
        // Seeds 1, 2, 3 and 6 already cover the four pairings of draw count and scoring.
        const bool dealThree = seed % 2 == 0;
        const ScoreType scoring = seed % 3 == 0 ? ScoreType::Vegas : ScoreType::Standard;
        const Position start = Position::FromDeck(Deck::GetRandomDeck(seed), solver::Rules::For(dealThree, scoring));
        Position position = start;
        std::vector<solver::AppliedMove> done;
        for (int step = 0; step < 120; ++step) {
            std::vector<solver::SearchMove> moves;
            solver::GenerateMoves(position, moves, static_cast<uint32_t>(step));
            // An empty list has to end the walk here, as below() would divide by its size.
            if (moves.empty()) break;
            done.push_back(solver::Apply(position, moves[below(moves.size())]));
            // The automatic moves go into the same list, so that the undo loop takes them back
            // too.
            solver::ApplyAutoMoves(position, done);
            Position rebuilt = position;
            rebuilt.RebuildKeys();
            ASSERT_EQ(rebuilt.Key(), position.Key()) << "seed " << seed << " step " << step;
        }
        total += done.size();
        // Last move first, since each undo expects the table its move left behind.
        for (auto it = done.rbegin(); it != done.rend(); ++it) solver::Undo(position, *it);
        EXPECT_TRUE(position.SameCards(start)) << seed;
        EXPECT_EQ(position.Key(), start.Key()) << seed;
    }
    EXPECT_GT(total, 300u);
}

TEST(SolverPosition, TablesNoGameReachesAreRefused) {
    Deck deck = Deck::GetRandomDeck(4);
    Deck short51 = deck;
    short51.Cards.pop_back();
    EXPECT_THROW(Position::FromDeck(short51, {}), std::invalid_argument);
    Deck twice = deck;
    // There are still 52 cards, so a check of the count alone would let this pass.
    twice.Cards[0] = twice.Cards[1];
    EXPECT_THROW(Position::FromDeck(twice, {}), std::invalid_argument);
    Deck odd = deck;
    odd.Cards[0] = Card(static_cast<Suit>(7), Denomination::Ace);
    EXPECT_THROW(Position::FromDeck(odd, {}), std::invalid_argument);

    auto missing = Dealt(deck, false);
    missing->Waste->FaceDown.pop_back();
    EXPECT_THROW(Position::FromGame(*missing), std::invalid_argument);
    Layout layout;
    layout.foundation = {13, 13, 13, 13};
    auto full = Lay(layout);
    EXPECT_TRUE(Position::FromGame(*full).IsWon());
    // The pile still holds its 13 cards, each once, but the four and the five have changed places,
    // so only the order is wrong.
    std::swap(full->Foundations[0]->FaceUp[3], full->Foundations[0]->FaceUp[4]);
    EXPECT_THROW(Position::FromGame(*full), std::invalid_argument);
}

}  // namespace solitaire
