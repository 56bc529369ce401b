// Random playouts on certified deals, as a careless player makes them: at every position, a loss
// proven with twins counted alike must be a position the solver cannot win.
#include <gtest/gtest.h>

#include <memory>

#include "SolverTables.h"
#include "solver/CertifiedDeal.h"
#include "solver/Search.h"

namespace solitaire {

using SolverTables::Dice;

namespace {

// One of the player's actions at random (a draw or recycle counting twice); false with none.
bool PlayAtRandom(Solitaire& game, Dice& dice) {
    // A move needs a card that may leave its pile and a pile that takes it, so both lists are
    // gathered first and then every pair is tried.
    std::vector<Stack*> piles;
    for (auto& column : game.Tableau) piles.push_back(column.get());
    for (auto& foundation : game.Foundations) piles.push_back(foundation.get());
    // Any face-up card of a column may start a run, but waste and foundations offer only their top
    // card, since a card under others there is not the player's to move.
    CardList cards;
    for (auto& column : game.Tableau) cards.insert(cards.end(), column->FaceUp.begin(), column->FaceUp.end());
    if (!game.Waste->FaceUp.empty()) cards.push_back(game.Waste->FaceUp.back());
    for (auto& foundation : game.Foundations)
        if (!foundation->FaceUp.empty()) cards.push_back(foundation->FaceUp.back());
    std::vector<std::pair<Card, Stack*>> moves;
    for (const Card& card : cards) {
        Stack& from = game.GetStackByCard(card);
        std::optional<Stack> run = from.GetSubStack(card, 0);
        for (Stack* to : piles)
            if (run && to != &from && game.CanMergeStacks(*run, *to)) moves.emplace_back(card, to);
    }
    const bool stock = !game.Waste->FaceDown.empty() || game.CanRotateStack();
    // The stock action takes two of the numbers drawn: with three moves, choices is 5, picks 0 to
    // 2 are moves, and 3 and 4 both turn the stock.
    const int choices = static_cast<int>(moves.size()) + (stock ? 2 : 0);
    if (choices == 0) return false;
    const int pick = dice.Below(choices);
    if (pick < static_cast<int>(moves.size()))
        game.MoveCardOntoStack(moves[pick].first, *moves[pick].second);
    else if (!game.Waste->FaceDown.empty())
        game.DealCardsFromWasteStack();
    else
        game.RotateWasteStack();
    return true;
}

TEST(PlayoutProof, ALossProvenWithTwinsAlikeIsNeverAPositionTheSolverWins) {
    int positions = 0, proofs = 0, realLost = 0;
    for (int playout = 0; playout < 24; ++playout) {
        const bool dealThree = playout % 2 == 1;
        // The seed depends on the playout number alone, so the playout named in a failure can be
        // run again with the same choices.
        Dice dice{uint64_t(playout) * 7919 + 17};
        auto deck = std::make_shared<const Deck>(CertifiedDeals::GenerateDeck(1 + playout, dealThree));
        std::unique_ptr<Solitaire> game = dealThree ? std::make_unique<DealThreeSolitaire>(deck, nullptr, true)
                                                    : std::make_unique<Solitaire>(deck, nullptr, true);
        game->DealCards();
        // PlayAtRandom comes last because it changes the game: it must not run after a win or past
        // the sixtieth step. The untouched deal itself is not searched.
        for (int step = 0; step < 60 && !game->Won && PlayAtRandom(*game, dice); ++step) {
            const solver::Position position = solver::Position::FromGame(*game);
            solver::Search twins(position, 300'000);
            twins.TwinsAlike();
            twins.Run();
            solver::Search real(position, 300'000);
            real.ProofOnly();
            real.Run();
            ++positions;
            if (real.GetVerdict() == solver::Verdict::Impossible) ++realLost;
            // Only a proven loss makes a claim to check. A search that used up its 300,000
            // positions is Undecided and proves nothing.
            if (twins.GetVerdict() != solver::Verdict::Impossible) continue;
            ++proofs;
            // An Undecided real search passes too, as it does not contradict the loss.
            EXPECT_NE(real.GetVerdict(), solver::Verdict::Winnable) << "playout " << playout << ", step " << step + 1;
        }
    }
    EXPECT_GE(proofs, realLost);
    // Without a minimum number of proofs, the test could pass with nothing checked.
    EXPECT_GE(proofs, 10);
    RecordProperty("positions", positions);
    RecordProperty("proofs", proofs);
    RecordProperty("real_lost", realLost);
}

}  // namespace

}  // namespace solitaire
