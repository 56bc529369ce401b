// A stored game comes back from the database with whatever counters and rewards the file holds.
// Playing on from extreme values saturates at the ends of int instead of overflowing (the
// sanitizer build turns an overflow into a failure).
#include <gtest/gtest.h>

#include <climits>

#include "TestTable.h"

namespace solitaire {

using namespace TestTable;

namespace {

// A game with two batches: a tableau move that uncovers a card, then a card from the stock.
std::shared_ptr<GameState::Game> PlayedRecord(bool dealThree, const ScoringSetup& scoring) {
    auto game = NewGame(std::make_shared<const Deck>(Deck::GetRandomDeck(5)), dealThree, scoring);
    game->DealCards();
    game->MoveCardOntoStack(C("4:3"), *game->Tableau[1]);
    game->DealCardsFromWasteStack();
    return StoredRecord(*game);
}

}  // namespace

TEST(ExtremeStoredCounters, PlayingOnSaturatesEveryCounter) {
    // The batch counter is shared by the whole program: later tests get it back as it was.
    struct KeepBatchCounter {
        int saved = Batch::Counter();
        ~KeepBatchCounter() { Batch::SetCounter(saved); }
    } keep;
    struct Case {
        int value;   // every stored counter
        int reward;  // every stored action's reward
        int next;    // a counter stepped once from `value`
    };
    for (bool dealThree : {false, true})
        for (const Case& c : {Case{INT_MAX, INT_MIN, INT_MAX}, Case{INT_MAX, INT_MAX, INT_MAX}, Case{INT_MIN, INT_MIN, INT_MIN + 1}}) {
            SCOPED_TRACE(std::to_string(dealThree) + " " + std::to_string(c.value) + " " + std::to_string(c.reward));
            auto record = PlayedRecord(dealThree, Vegas());
            record->UndoCount = record->MoveCount = record->HintsCount = c.value;
            record->SecondsOfGameTime = record->WastePileFlipCount = record->FoundationStreak = c.value;
            record->Score = c.value;
            for (auto& batch : record->Batches)
                for (auto& action : batch->Actions) action->ScoreReward = c.reward;
            record->Batches[0]->Uid = "Batch 2147483646";
            record->Batches[1]->Uid = "Batch 2147483647";
            auto game = Solitaire::Deserialize(record);

            game->Undo();  // takes back INT_MIN (or INT_MAX) points
            EXPECT_EQ(game->UndoCount, c.next);
            EXPECT_GE(game->Score, INT_MIN);
            game->TickSecond();
            game->Hint();
            game->DealCardsFromWasteStack();  // a new batch after the highest stored number
            EXPECT_EQ(game->History.back()->Uid(), "Batch 2147483647");
            EXPECT_EQ(game->MoveCount, c.value == INT_MAX ? INT_MAX : INT_MIN + 2);  // the undo and the deal

            // Through the stock to its end, then the waste back onto it.
            while (!game->Waste->FaceDown.empty()) game->DealCardsFromWasteStack();
            if (game->CanRotateStack()) {
                EXPECT_TRUE(game->RotateWasteStack());
                EXPECT_EQ(game->WastePileFlipCount, c.next);
            }
        }
}

TEST(ExtremeStoredCounters, AFoundationStreakAtTheTopStaysThere) {
    auto game = EmptyTable();
    Lay(*game, "Waste", {}, Cards({"14:0"}));
    FillStockWithTheRest(*game);
    game->FoundationStreak = INT_MAX;
    game->MoveCardOntoStack(C("14:0"), *game->Foundations[0]);
    EXPECT_EQ(game->FoundationStreak, INT_MAX);
}

}  // namespace solitaire
