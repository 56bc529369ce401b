/*
 * Exercises drawing from the stock, recycling and shuffling it, and the search that digs a wanted
 * card out of the waste. Stock and waste are the two halves of one pile: FaceDown is the stock,
 * FaceUp the waste, and the last element of each is its top card. The search carries out its steps
 * on the game as it finds them, so the tests check both the returned actions and the piles left
 * behind.
 */
#include <gtest/gtest.h>

#include "TestTable.h"
#include "platform/Random.h"

namespace solitaire {

using namespace TestTable;

TEST(Stock, DrawThreeTurnsWhatIsLeft) {
    auto game = EmptyTable(true);
    // The 3:0 is on top of the stock, so it is turned first and ends up beneath the 2:0.
    Lay(*game, "Waste", Cards({"2:0", "3:0"}), {});
    game->DealCardsFromWasteStack();
    EXPECT_EQ(game->Waste->FaceUp, Cards({"3:0", "2:0"}));
    EXPECT_EQ(game->MoveCount, 1);
    game->DealCardsFromWasteStack();  // an empty stock still records a batch and a move
    EXPECT_EQ(game->History.size(), 2u);
    EXPECT_EQ(game->MoveCount, 2);
}

TEST(Stock, RecycleRulesByVariantAndScoring) {
    // Draw-one Vegas allows no recycle and draw-three Vegas two. Standard has no limit within
    // these five tries: draw-one pays 100 each time, while draw-three gets three free and then
    // pays 20. Only draw-one counts a recycle as a move.
    const struct {
        bool dealThree;
        bool vegas;
        std::vector<int> rewards;  // of the recycles that succeed, in order
        int movesPerRecycle;
    } cases[] = {
        {false, false, {-100, -100, -100, -100, -100}, 1},
        {false, true, {}, 1},
        {true, true, {0, 0}, 0},
        {true, false, {0, 0, 0, -20, -20}, 0},
    };
    for (const auto& c : cases) {
        auto game = EmptyTable(c.dealThree, Scoring(c.vegas));
        Lay(*game, "Waste", {}, Cards({"2:0", "3:0", "4:0"}));
        // High enough that five charges of 100 never reach the floor at zero, which would hide
        // part of the cost.
        game->Score = 1000;
        EXPECT_EQ(game->CanRotateStack(), c.rewards.size() > 0);
        std::vector<int> rewards;
        for (int i = 0; i < 5; ++i) {
            int score = game->Score, moves = game->MoveCount;
            if (!game->RotateWasteStack()) break;
            rewards.push_back(game->Score - score);
            EXPECT_EQ(game->MoveCount - moves, c.movesPerRecycle);
            // Turning cards directly on the pile adds no moves or batches. The stock must be empty
            // again, or the next recycle would be refused for that reason and not by the rule
            // under test.
            for (int k = 0; k < 3; ++k) game->Waste->FlipCard(1);  // draw it all again
        }
        EXPECT_EQ(rewards, c.rewards) << c.dealThree << c.vegas;
        EXPECT_EQ(game->WastePileFlipCount, static_cast<int>(c.rewards.size()));
    }
}

TEST(Stock, RecycleNeverGoesBelowZeroInStandard) {
    auto game = EmptyTable();
    Lay(*game, "Waste", {}, Cards({"2:0"}));
    game->Score = 30;
    ASSERT_TRUE(game->RotateWasteStack());
    EXPECT_EQ(game->Score, 0);
    game->Undo();  // the undo cost comes first (clamped at 0), then the 100 come back
    // The score ends above the 30 it had before, because the full 100 is returned although only 30
    // could be taken.
    EXPECT_EQ(game->Score, 100);
    // An undone recycle still counts as used.
    EXPECT_EQ(game->WastePileFlipCount, 1);
}

TEST(Stock, RecycleIsRefusedWhileTheStockHoldsCards) {
    auto game = EmptyTable();
    Lay(*game, "Waste", Cards({"5:0"}), Cards({"2:0"}));
    // CanRotateStack answers whether the rules allow another recycle. RotateWasteStack also
    // requires an empty stock, so the two can differ, and a refusal must leave piles, count and
    // history alone.
    EXPECT_TRUE(game->CanRotateStack());
    EXPECT_FALSE(game->RotateWasteStack());
    EXPECT_EQ(game->Waste->FaceDown, Cards({"5:0"}));
    EXPECT_EQ(game->WastePileFlipCount, 0);
    EXPECT_TRUE(game->History.empty());
}

TEST(Stock, ShuffleIsSeededAndOnlyInDrawOne) {
    CardList stock = Cards({"2:0", "3:0", "4:0", "5:0", "6:0", "7:0", "8:0", "9:0"});
    auto shuffled = [&](bool dealThree, int seed) {
        auto game = EmptyTable(dealThree);
        Lay(*game, "Waste", stock, {});
        // Seeding directly before the shuffle keeps random numbers drawn earlier from affecting
        // the result.
        Random::Seed(seed);
        game->ShuffleWasteStack();
        return game->Waste->FaceDown;
    };
    EXPECT_EQ(shuffled(false, 9), shuffled(false, 9));
    EXPECT_NE(shuffled(false, 9), stock);
    EXPECT_EQ(shuffled(true, 9), stock);
}

TEST(Withdraw, DrawsUntilTheCardIsOnTop) {
    auto game = EmptyTable();
    Lay(*game, "Waste", Cards({"2:0", "3:0", "4:0"}), Cards({"5:0"}));
    auto actions = game->GetWasteStackActionsToWithdrawCard(C("3:0"));
    ASSERT_TRUE(actions);
    // Two draws are needed, first the 4:0 and then the 3:0. They have already been applied to the
    // game when the call returns.
    ASSERT_EQ(actions->size(), 2u);
    EXPECT_STREQ((*actions)[0]->KindName(), "Flip");
    EXPECT_EQ(game->Waste->FaceUp.back(), C("3:0"));

    // The stock runs out: the search recycles even where the player may not.
    auto other = EmptyTable(false, Vegas());
    Lay(*other, "Waste", {}, Cards({"2:0", "3:0", "4:0"}));
    auto recycled = other->GetWasteStackActionsToWithdrawCard(C("2:0"));
    ASSERT_TRUE(recycled);
    EXPECT_STREQ((*recycled)[0]->KindName(), "Rotate");
    // The search's own recycle is not charged against the player's count.
    EXPECT_EQ(other->WastePileFlipCount, 0);
    EXPECT_EQ(other->Waste->FaceUp.back(), C("2:0"));
}

TEST(Withdraw, PlaysTheCardsAboveIt) {
    auto game = EmptyTable(true);
    Lay(*game, "Foundation #0", {}, Cards({"14:1"}));
    Lay(*game, "Foundation #1", {}, Cards({"14:3"}));
    // Both twos cover the 9:0 and each fits on an ace, so the search can play them off from the
    // top instead of drawing.
    Lay(*game, "Waste", {}, Cards({"9:0", "2:3", "2:1"}));
    auto actions = game->GetWasteStackActionsToWithdrawCard(C("9:0"));
    ASSERT_TRUE(actions);
    ASSERT_EQ(actions->size(), 2u);
    auto* first = dynamic_cast<Move*>((*actions)[0].get());
    auto* second = dynamic_cast<Move*>((*actions)[1].get());
    // A cast gives null for any action that is not a Move, so this must hold before the pointers
    // are used.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetCard(), C("2:1"));
    EXPECT_EQ(second->GetCard(), C("2:3"));
    EXPECT_EQ(first->ScoreReward, 10);
    EXPECT_EQ(game->Waste->FaceUp, Cards({"9:0"}));
}

// The wanted card is in neither half of the pile, so whatever the search tried must be taken back.
TEST(Withdraw, UnreachableCardsLeaveTheGameAsItWas) {
    auto game = EmptyTable();
    Lay(*game, "Waste", Cards({"2:0", "3:0"}), Cards({"4:0"}));
    auto actions = game->GetWasteStackActionsToWithdrawCard(C("9:2"));
    EXPECT_FALSE(actions);
    EXPECT_EQ(game->Waste->FaceDown, Cards({"2:0", "3:0"}));
    EXPECT_EQ(game->Waste->FaceUp, Cards({"4:0"}));
}

TEST(Autoplay, FirstLegalPileFoundationsFirst) {
    auto game = EmptyTable();
    Lay(*game, "Foundation #2", {}, Cards({"14:1"}));
    Lay(*game, "Tableau #3", {}, Cards({"3:0"}));
    Lay(*game, "Tableau #0", {}, Cards({"2:1"}));
    Lay(*game, "Tableau #1", {}, Cards({"9:0"}));
    // The 2:1 would also fit on the black three in column 3, which shows that foundations are
    // tried before columns.
    EXPECT_EQ(game->CardCanBeAutoplayed(C("2:1")), game->Foundations[2].get());
    Lay(*game, "Tableau #5", {}, Cards({"8:1"}));
    EXPECT_EQ(game->CardCanBeAutoplayed(C("8:1")), game->Tableau[1].get());
    EXPECT_EQ(game->CardCanBeAutoplayed(C("3:0")), nullptr);
}

}  // namespace solitaire
