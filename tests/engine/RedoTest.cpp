/*
 * Undoes steps and plays them again, checking that Redo restores the piles and rewards while the
 * price of the undo stays paid. Undo hands the batch from History to RedoList, Redo runs it and
 * hands it back under the same uid, and a new step by the player empties RedoList. Recycles are
 * checked apart, because their cost and permission depend on the passes made so far. The last test
 * takes RedoList through a stored record.
 */
#include <gtest/gtest.h>

#include "RecordingManager.h"
#include "TestTable.h"

namespace solitaire {

using namespace TestTable;

namespace {

// Column 0: a hidden 9 of spades under the 5 of hearts; column 1: the 6 of clubs; column 2 the
// ace of hearts; the rest on the stock.
std::unique_ptr<Solitaire> Position(bool dealThree = false, const ScoringSetup& scoring = {}) {
    auto game = EmptyTable(dealThree, scoring);
    Lay(*game, "Tableau #0", Cards({"9:0"}), Cards({"5:1"}));
    Lay(*game, "Tableau #1", Cards({"10:2"}), Cards({"6:3"}));
    Lay(*game, "Tableau #2", {}, Cards({"14:1"}));
    FillStockWithTheRest(*game);
    return game;
}

// All piles as one text, hidden cards before face-up ones, so that a whole table can be kept and
// compared as a string.
std::string Piles(Solitaire& game) {
    std::string text;
    for (int i = 0; i < Solitaire::kStackCount; ++i) {
        auto record = game.StackAt(i).Entity();
        text += record->Uid + "[" + record->FaceDown + "/" + record->FaceUp + "]";
    }
    return text;
}

}  // namespace

TEST(Redo, PlaysAnUndoneMoveAgainWithItsFlip) {
    auto game = Position();
    auto manager = std::make_shared<RecordingManager>();
    game->ReplacePersistenceManager(manager);
    game->MoveCardOntoStack(C("5:1"), *game->Tableau[1]);  // +5 for the card turned up
    const std::string afterMove = Piles(*game);
    const std::string uid = game->History.back()->Uid();
    // Lifts the score off the floor at 0, where the price of the undo could not be told from the
    // clamp.
    game->Score = 40;
    game->Undo();  // 40 - 2 - 5
    ASSERT_EQ(game->Score, 33);
    ASSERT_EQ(game->RedoList.size(), 1u);
    EXPECT_TRUE(game->CanRedo());
    std::vector<std::string> events;
    game->OnCardMoved += [&](const Card& c, Stack& to, Stack&) { events.push_back("moved " + c.Id() + " " + to.Uid); };
    game->OnCardFlipped += [&](Stack& s, int n) { events.push_back("flipped " + s.Uid + " " + std::to_string(n)); };
    manager->calls.clear();

    EXPECT_TRUE(game->Redo());

    EXPECT_EQ(Piles(*game), afterMove);
    EXPECT_EQ(events, (std::vector<std::string>{"moved 5:1 Tableau #1", "flipped Tableau #0 1"}));
    // The redo adds the flip's 5 to the 33 left by the undo. Coming back to 40 would mean that the
    // undo had been free.
    EXPECT_EQ(game->Score, 38);  // what the move earned; the undo's 2 stay paid
    // The move, its undo and its redo count one each, while the undo counter is not touched by the
    // redo.
    EXPECT_EQ(game->MoveCount, 3);
    EXPECT_EQ(game->UndoCount, 1);
    ASSERT_EQ(game->History.size(), 1u);
    // The same batch returns, not a new one with the next number, so the store sees its old uid
    // added again.
    EXPECT_EQ(game->History.back()->Uid(), uid);
    EXPECT_TRUE(game->RedoList.empty());
    EXPECT_FALSE(game->CanRedo());
    EXPECT_EQ(manager->Count("SaveRedoList 0"), 1);
    EXPECT_EQ(manager->Count("AddHistoryEntry " + uid), 1);
    EXPECT_EQ(manager->calls.back(), "SaveStacksState");

    manager->calls.clear();
    EXPECT_FALSE(game->Redo());  // nothing left: nothing happens
    EXPECT_TRUE(manager->calls.empty());
    EXPECT_EQ(game->MoveCount, 3);
}

TEST(Redo, ReplaysSeveralUndoneStepsInOrderUntilANewMove) {
    auto game = Position();
    game->Score = 100;  // clear of the floor at 0
    game->MoveCardOntoStack(C("14:1"), *game->Foundations[0]);
    game->DealCardsFromWasteStack();
    game->MoveCardOntoStack(C("5:1"), *game->Tableau[1]);
    const std::string afterAll = Piles(*game);
    const int score = game->Score;
    for (int i = 0; i < 3; ++i) game->Undo();
    ASSERT_EQ(game->RedoList.size(), 3u);
    ASSERT_TRUE(game->History.empty());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(game->Redo()) << i;
    EXPECT_EQ(Piles(*game), afterAll);
    EXPECT_EQ(game->History.size(), 3u);
    // The rewards cancel out over undo and redo, which leaves three undos at 2 points each.
    EXPECT_EQ(game->Score, std::max(0, score - 3 * 2));
    // Three steps, three undos and three redos.
    EXPECT_EQ(game->MoveCount, 9);

    // Two undos, one redo, then a step of the player's own: the last undone step is gone.
    game->Undo();
    game->Undo();
    EXPECT_TRUE(game->Redo());
    ASSERT_EQ(game->RedoList.size(), 1u);
    game->DealCardsFromWasteStack();
    // The draw starts a new line of play, and the undone step was made for a table that no longer
    // exists.
    EXPECT_TRUE(game->RedoList.empty());
    EXPECT_FALSE(game->Redo());
}

TEST(Redo, EarnsWhatTheStepEarnedUnderEveryScoring) {
    const struct {
        const char* name;
        ScoringSetup scoring;
        int start, afterMove, afterUndo, afterRedo;
    } cases[] = {
        {"standard", {}, 40, 50, 38, 48},
        {"standard at the floor", {}, 0, 10, 0, 10},
        {"vegas", Vegas(), -52, -47, -52, -47},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = Position(false, c.scoring);
        game->Score = c.start;
        game->MoveCardOntoStack(C("14:1"), *game->Foundations[0]);
        EXPECT_EQ(game->Score, c.afterMove);
        game->Undo();
        EXPECT_EQ(game->Score, c.afterUndo);
        game->Redo();
        EXPECT_EQ(game->Score, c.afterRedo);
    }
}

TEST(Redo, ARecycleIsAnotherPassUnderTheRuleOfTheMoment) {
    // The waste can be turned over only when no face-down card is left, so the stock is drawn out
    // before each pass.
    auto emptyStock = [](Solitaire& game) {
        while (!game.Waste->FaceDown.empty()) game.DealCardsFromWasteStack();
    };
    {
        SCOPED_TRACE("draw one, standard: -100 and a move each pass");
        auto game = Position();
        emptyStock(*game);
        game->Score = 500;
        ASSERT_TRUE(game->RotateWasteStack());
        game->Undo();
        const int moves = game->MoveCount;
        EXPECT_TRUE(game->Redo());
        // The undo did not take back the first pass, so the redo counts as the second.
        EXPECT_EQ(game->WastePileFlipCount, 2);
        EXPECT_EQ(game->Score, 398);  // 500, the recycle -100, the undo -2 +100, the recycle again -100
        EXPECT_EQ(game->MoveCount, moves + 1);
        EXPECT_TRUE(game->Waste->FaceUp.empty());
    }
    {
        SCOPED_TRACE("draw three, standard: the fourth pass costs 20, no move counted");
        auto game = Position(true);
        game->Score = 500;
        for (int pass = 0; pass < 3; ++pass) {
            emptyStock(*game);
            ASSERT_TRUE(game->RotateWasteStack());
        }
        game->Undo();  // the third pass, which was free
        const int score = game->Score, moves = game->MoveCount;
        EXPECT_TRUE(game->Redo());
        // Three passes were made and stay counted after the undo, so the redo is the fourth. It is
        // priced as such, although the step being repeated was free.
        EXPECT_EQ(game->WastePileFlipCount, 4);
        EXPECT_EQ(game->Score, score - 20);
        EXPECT_EQ(game->MoveCount, moves);
    }
    {
        SCOPED_TRACE("draw three, vegas: no third pass, not even by redo");
        auto game = Position(true, Vegas());
        for (int pass = 0; pass < 2; ++pass) {
            emptyStock(*game);
            ASSERT_TRUE(game->RotateWasteStack());
        }
        game->Undo();
        const std::string piles = Piles(*game);
        const int score = game->Score, moves = game->MoveCount;
        // CanRedo tells that an undone step is waiting, not that the rules still allow it; the
        // caller has to look at what Redo returns.
        EXPECT_TRUE(game->CanRedo());
        EXPECT_FALSE(game->Redo());
        EXPECT_EQ(Piles(*game), piles);
        EXPECT_EQ(game->Score, score);
        EXPECT_EQ(game->MoveCount, moves);
        // The refused step stays on the list, and piles, score and moves are as they were before
        // the try.
        EXPECT_EQ(game->RedoList.size(), 1u);
    }
}

TEST(Redo, NothingWhileWatchOnly) {
    auto game = Position();
    game->MoveCardOntoStack(C("14:1"), *game->Foundations[0]);
    game->Undo();
    // Set only after the undo, so a step is waiting and the refusal can come from nothing but the
    // watch-only state.
    game->SetWatchOnly(true);
    EXPECT_FALSE(game->CanRedo());
    EXPECT_FALSE(game->Redo());
    EXPECT_TRUE(game->Foundations[0]->FaceUp.empty());
}

TEST(Redo, TheUndoneStepsSurviveARebuildFromTheRecord) {
    auto game = Position();
    auto manager = std::make_shared<RecordingManager>();
    game->ReplacePersistenceManager(manager);
    game->MoveCardOntoStack(C("14:1"), *game->Foundations[0]);
    game->MoveCardOntoStack(C("5:1"), *game->Tableau[1]);
    const std::string afterAll = Piles(*game);
    game->Undo();
    game->Undo();

    // The record as a store would hand it back: piles, counters and the undone steps, no history.
    auto stored = [&] {
        auto record = std::make_shared<GameState::Game>();
        record->Kind = game->KindName();
        record->Deck = game->Deck->SerializeToString();
        game->WriteCounters(*record);
        for (auto& s : game->StackEntities()) record->Stacks.push_back(std::make_shared<GameState::Stack>(*s));
        for (auto& batch : game->RedoList) {
            auto copy = std::make_shared<GameState::Batch>(*batch->Entity());
            // Copied one by one, because the damage done to a record further down must not reach
            // the actions of the live game.
            for (auto& action : copy->Actions) action = std::make_shared<GameState::Action>(*action);
            record->RedoBatches.push_back(copy);
        }
        return record;
    };

    // Puts the counter below the stored numbers, so the rebuild itself has to lift it past them;
    // otherwise a new batch could take the uid of an undone one.
    Batch::SetCounter(0);
    auto rebuilt = Solitaire::Deserialize(stored());
    ASSERT_EQ(rebuilt->RedoList.size(), 2u);
    // Skips the six characters of "Batch " to reach the number.
    EXPECT_GT(Batch::Counter(), std::stoi(game->RedoList.front()->Uid().substr(6)));
    EXPECT_TRUE(rebuilt->Redo());
    EXPECT_TRUE(rebuilt->Redo());
    EXPECT_EQ(Piles(*rebuilt), afterAll);

    // A list that does not fit the piles is dropped; the game is rebuilt all the same.
    auto damaged = stored();
    // The nine of spades is hidden under the five of hearts, so no step can move it and the list
    // cannot be played on these piles.
    damaged->RedoBatches[0]->Actions[0]->Card = "9:0";  // lies face down
    auto partial = Solitaire::Deserialize(damaged);
    EXPECT_TRUE(partial->RedoList.empty());
    EXPECT_EQ(partial->Tableau[2]->FaceUp, Cards({"14:1"}));
}

}  // namespace solitaire
