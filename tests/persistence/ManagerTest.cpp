/*
 * Plays seeded games wired to a persistence manager and checks that the database holds the same
 * state as the game in memory. Moves pass from the game through its manager to writes done on the
 * connection's writer thread, so tests call Sync before reading rows. Resume then builds a second
 * game from the stored record, and StateText turns both into comparable text.
 */
#include "TestSupport.h"

#include "persistence/GameStateStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace solitaire {

using testsupport::DatabaseTest;
using testsupport::NewGame;
using testsupport::StateText;

class ManagerTest : public DatabaseTest {
protected:
    static int Count(const char* table) {
        return Connection::Instance().GetSqliteConnection().execAndGet(fmt::format("SELECT COUNT(*) FROM {}", table)).getInt();
    }
    // Gives null when no game is stored; tests that use the result unchecked rely on a game having
    // been saved and synced before.
    static std::unique_ptr<Solitaire> Resume() {
        auto record = GameStateStore::GetLastGame();
        if (!record) return nullptr;
        return Solitaire::Deserialize(record);
    }
};

TEST_F(ManagerTest, APlayedGameResumesExactly) {
    for (bool dealThree : {false, true}) {
        SCOPED_TRACE(dealThree);
        // Both rounds share one database, so the first round's rows have to go for the counts
        // below to cover a single game.
        GameStateStore::Cleanup();
        // Fixes the player's choices, while 1234 fixes the deck; together they make the 150 steps
        // repeatable.
        Random::Seed(17);
        auto game = NewGame(1234, dealThree);
        for (int i = 0; i < 150; ++i) testsupport::RandomStep(*game);
        Sync();
        auto resumed = Resume();
        ASSERT_NE(resumed, nullptr);
        EXPECT_EQ(StateText(*resumed), StateText(*game));
        EXPECT_EQ(Count("GameStateGame"), 1);
        EXPECT_EQ(Count("GameStateStack"), 12);
        // The history is the measure, not the 150 steps: some steps only tick the clock, and an
        // undo takes a batch away again.
        EXPECT_EQ(Count("GameStateBatch"), int(game->History.size()));

        // The resumed game goes on writing into the same rows.
        resumed->ReplacePersistenceManager(std::make_shared<PersistenceManager>());
        for (int i = 0; i < 40; ++i) testsupport::RandomStep(*resumed);
        Sync();
        auto again = Resume();
        EXPECT_EQ(StateText(*again), StateText(*resumed));
        // Later saves must update the twelve stack rows in place; inserting new ones would raise
        // the count.
        EXPECT_EQ(Count("GameStateStack"), 12);
    }
}

TEST_F(ManagerTest, ANewDealWhileOldWritesArePendingLeavesNothingOfTheOldGame) {
    auto old = NewGame(1);
    for (int i = 0; i < 30; ++i) testsupport::RandomStep(*old);
    int64_t oldId = old->Entity()->Id;
    // There is no Sync before this call, so writes from the 30 steps may still be queued. None of
    // them may reappear after the clearing.
    GameStateStore::Cleanup();  // the new deal clears first
    auto fresh = NewGame(2);
    Sync();
    auto resumed = Resume();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(StateText(*resumed), StateText(*fresh));
    EXPECT_EQ(Count("GameStateGame"), 1);
    EXPECT_EQ(Count("GameStateStack"), 12);
    // Dealing the cards is not a history entry, so a game without moves has neither batches nor
    // actions.
    EXPECT_EQ(Count("GameStateBatch"), 0);
    EXPECT_EQ(Count("GameStateAction"), 0);
    EXPECT_GT(fresh->Entity()->Id, oldId);
}

TEST_F(ManagerTest, UndoOfTheFirstMoveRemovesTheOnlyBatch) {
    auto game = NewGame(5);
    game->DealCardsFromWasteStack();
    Sync();
    EXPECT_EQ(Count("GameStateBatch"), 1);
    // One draw from the waste makes one batch holding one action, so the undo has exactly one row
    // to remove from each table.
    EXPECT_EQ(Count("GameStateAction"), 1);
    game->Undo();
    Sync();
    EXPECT_EQ(Count("GameStateBatch"), 0);
    EXPECT_EQ(Count("GameStateAction"), 0);
    EXPECT_EQ(Count("GameStateGame"), 1);
    EXPECT_EQ(Count("GameStateStack"), 12);
    // The record in memory has to drop the batch as well as the table, because both describe the
    // same history.
    EXPECT_TRUE(game->Entity()->Batches.empty());
    EXPECT_EQ(StateText(*Resume()), StateText(*game));
}

TEST_F(ManagerTest, TheManagerGivesIdsAtOnceAndKeepsTheRecordsInOrder) {
    auto game = NewGame(8);
    EXPECT_NE(game->Entity()->Id, 0);  // known before any write ran
    game->DealCardsFromWasteStack();
    game->DealCardsFromWasteStack();
    // Nothing here waits for the writer, so the record must be complete as soon as each call on
    // the game returns.
    auto& record = *game->Entity();
    ASSERT_EQ(record.Stacks.size(), 12u);
    // Four foundations take places 0 to 3, seven tableau columns 4 to 10 and the waste 11, which
    // makes twelve.
    EXPECT_EQ(record.Stacks[0]->Uid, "Foundation #0");
    EXPECT_EQ(record.Stacks[4]->Uid, "Tableau #0");
    EXPECT_EQ(record.Stacks[11]->Uid, "Waste");
    ASSERT_EQ(record.Batches.size(), 2u);
    EXPECT_LT(record.Batches[0]->Id, record.Batches[1]->Id);
}

TEST_F(ManagerTest, AStoredEmptyScoreTypeResumesAsStandard) {
    auto game = NewGame(9);
    game->DealCardsFromWasteStack();
    Sync();
    // The Sync above comes first so that no queued save of the game can overwrite this edit.
    Connection::Instance().GetSqliteConnection().exec("UPDATE GameStateGame SET ScoreType = ''");
    auto resumed = Resume();
    EXPECT_EQ(resumed->scoreType, ScoreType::Standard);
}

TEST_F(ManagerTest, WatchOnlyCopiesAndDummiesWriteNothing) {
    auto game = NewGame(10, false, false);
    for (int i = 0; i < 20; ++i) testsupport::RandomStep(*game);
    auto persisted = NewGame(11);
    // The source game has a manager, but its clone must not write through it, or the copy's moves
    // would end up in the stored game.
    auto copy = persisted->Clone();
    for (int i = 0; i < 20; ++i) testsupport::RandomStep(*copy);
    Sync();
    EXPECT_EQ(Count("GameStateBatch"), 0);
    EXPECT_EQ(StateText(*Resume()), StateText(*persisted));
}

TEST_F(ManagerTest, StacksSavedBeforeAnyGameSaveBringTheGameRowAlong) {
    auto game = NewGame(12, false, false);
    // The game was made without a manager, so its row does not exist yet. The store refuses stacks
    // that have no GameId, so the manager must save the game before them.
    PersistenceManager manager;
    manager.SaveStacksState(*game);
    Sync();
    auto stored = GameStateStore::GetLastGame();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Id, game->Entity()->Id);
    EXPECT_EQ(stored->Stacks.size(), 12u);
}

TEST_F(ManagerTest, AClockTickIsWrittenOnItsOwn) {
    auto game = NewGame(13);
    game->DealCardsFromWasteStack();
    Sync();
    // The earlier Sync emptied the queue and no move follows, so only the tick itself can have
    // stored the second.
    game->TickSecond();
    Sync();
    EXPECT_EQ(Resume()->SecondsOfGameTime, 1);
}

}  // namespace solitaire
