/*
 * Saves plain game, stack, batch and action records straight through the store, with no game being
 * played, and checks them with GetLastGame or SQL counts. Saving a game fills in its Id, which
 * stacks and batches then carry as GameId, so the game has to be saved first. The last two tests
 * hand work to the connection's writer thread instead, and call Sync before they look at its
 * results.
 */
#include "TestSupport.h"

#include "persistence/GameStateStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>

namespace solitaire {

using testsupport::DatabaseTest;

class GameStateStoreTest : public DatabaseTest {
protected:
    // A table name cannot be bound as an SQL parameter, so it is formatted into the text; pass
    // literal names only.
    static int Count(const char* table) {
        return Connection::Instance().GetSqliteConnection().execAndGet(fmt::format("SELECT COUNT(*) FROM {}", table)).getInt();
    }
};

TEST_F(GameStateStoreTest, AnEmptyDatabaseHasNoLastGame) { EXPECT_EQ(GameStateStore::GetLastGame(), nullptr); }

TEST_F(GameStateStoreTest, RowsRoundTripWithBatchesWithoutActionsAndStrayActionsIgnored) {
    GameState::Game game;
    game.Kind = "DealThreeSolitaire";
    // 400 characters plus the 12 of the suffix make 412. SQLite does not enforce the length in
    // varchar(140), so the whole text must come back uncut.
    game.Deck = std::string(400, 'x') + ";winnable[7]";  // far longer than the declared 140
    game.ScoreType = "";
    game.Score = -52;
    game.MoveCount = 9;
    GameStateStore::Save(game);
    ASSERT_NE(game.Id, 0);

    GameState::Stack stack;
    stack.GameId = game.Id;
    stack.Kind = "DealThree";
    stack.Uid = "Waste";
    stack.FaceDown = "14:0,2:3";
    GameStateStore::Save(stack);

    // This batch has no action rows at all, so a load that found batches through their actions
    // would lose it.
    GameState::Batch empty;
    empty.Uid = "Batch 4";
    empty.GameId = game.Id;
    GameStateStore::Save(empty);

    GameState::Batch withActions;
    withActions.Uid = "Batch 5";
    withActions.GameId = game.Id;
    auto move = std::make_shared<GameState::Action>();
    move->Kind = "Move";
    move->Card = "13:1";
    move->SourceStack = "Tableau #3";
    move->DestinationStack = "Tableau #4";
    auto flip = std::make_shared<GameState::Action>();
    flip->Kind = "Flip";
    flip->SourceStack = "Tableau #3";
    flip->FlipCount = 1;
    flip->ScoreReward = 5;
    // Neither action is given a BatchId here; saving the batch also saves its actions and writes
    // its own Id into them.
    withActions.Actions = {move, flip};
    GameStateStore::Save(withActions);
    EXPECT_EQ(flip->BatchId, withActions.Id);

    GameState::Action stray;
    // A non-zero owner id is enough for Save to accept the action, though no batch has this id.
    // Loading must leave it out, which the sizes 0 and 2 below confirm.
    stray.BatchId = 999999;
    stray.Kind = "Rotate";
    GameStateStore::Save(stray);

    auto loaded = GameStateStore::GetLastGame();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Deck, game.Deck);
    EXPECT_EQ(loaded->Kind, "DealThreeSolitaire");
    EXPECT_EQ(loaded->ScoreType, "");
    EXPECT_EQ(loaded->Score, -52);
    EXPECT_EQ(loaded->MoveCount, 9);
    ASSERT_EQ(loaded->Stacks.size(), 1u);
    EXPECT_EQ(loaded->WasteStack()->FaceDown, "14:0,2:3");
    EXPECT_EQ(loaded->WasteStack()->FaceUp, "");
    ASSERT_EQ(loaded->Batches.size(), 2u);
    EXPECT_EQ(loaded->Batches[0]->Uid, "Batch 4");
    EXPECT_TRUE(loaded->Batches[0]->Actions.empty());
    ASSERT_EQ(loaded->Batches[1]->Actions.size(), 2u);
    EXPECT_EQ(loaded->Batches[1]->Actions[0]->Card, "13:1");
    // The flip never had a card; its NULL column reads back as an empty string.
    EXPECT_EQ(loaded->Batches[1]->Actions[1]->Card, "");
    EXPECT_EQ(loaded->Batches[1]->Actions[1]->ScoreReward, 5);
    // Card and destination of a flip are stored as NULL.
    EXPECT_TRUE(Connection::Instance().GetSqliteConnection().execAndGet(
        fmt::format("SELECT Card IS NULL AND DestinationStack IS NULL FROM GameStateAction WHERE Id = {}", flip->Id)).getInt());
}

TEST_F(GameStateStoreTest, RecordsWithoutTheirOwnerAreRefusedAndWriteNothing) {
    GameState::Stack stack;
    GameState::Batch batch;
    GameState::Action action;
    EXPECT_THROW(GameStateStore::Save(stack), NotImplementedError);
    EXPECT_THROW(GameStateStore::Save(batch), NotImplementedError);
    EXPECT_THROW(GameStateStore::Save(action), NotImplementedError);
    // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
    EXPECT_EQ(Count("GameStateStack") + Count("GameStateBatch") + Count("GameStateAction"), 0);
}

TEST_F(GameStateStoreTest, IdsAreNeverHandedOutAgainAfterEverythingWasDeleted) {
    GameState::Game first;
    GameStateStore::Save(first);
    GameStateStore::DeleteAllRows();
    GameState::Game second;
    GameStateStore::Save(second);
    // A plain integer primary key would start at 1 again in an empty table. A reused id could let
    // a late write for the old game hit the new one.
    EXPECT_GT(second.Id, first.Id);
}

TEST_F(GameStateStoreTest, AFailingWorkItemIsRolledBackAndTheNextOneRuns) {
    // The connection is shared by the whole process and may have counted failures in earlier
    // tests, so only the difference matters.
    uint64_t failedBefore = Connection::Instance().FailedWorkCount();
    Connection::Instance().Schedule([] {
        GameState::Game half;
        GameStateStore::Save(half);
        GameState::Stack orphan;
        GameStateStore::Save(orphan);  // throws: the game row above is taken back too
    });
    std::atomic<bool> ran{false};
    Connection::Instance().Schedule([&] {
        GameState::Game whole;
        whole.Kind = "Solitaire";
        GameStateStore::Save(whole);
        ran = true;
    });
    Sync();
    EXPECT_TRUE(ran);
    EXPECT_EQ(Connection::Instance().FailedWorkCount(), failedBefore + 1);
    // The one row is the second item's game; 2 would mean that the failed item's game row had
    // stayed.
    EXPECT_EQ(Count("GameStateGame"), 1);
}

TEST_F(GameStateStoreTest, WorkRunsInSubmissionOrderOnTheWriterThread) {
    // A plain vector will do: the items append one after another on the writer, and the test reads
    // it only after Sync.
    std::vector<int> order;
    // Starts true and can only turn false, so a single item on another thread fails the test.
    std::atomic<bool> onWriter{true};
    for (int i = 0; i < 50; ++i)
        Connection::Instance().Schedule([&, i] {
            order.push_back(i);
            if (!Connection::Instance().IsWriterThread()) onWriter = false;
        });
    Sync();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[size_t(i)], i);
    EXPECT_TRUE(onWriter);
}

}  // namespace solitaire
