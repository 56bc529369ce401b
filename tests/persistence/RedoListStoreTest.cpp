#include "TestSupport.h"

#include "persistence/GameStateStore.h"
#include "persistence/RedoText.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace solitaire {

using testsupport::DatabaseTest;
using testsupport::NewGame;
using testsupport::StateText;

namespace {

// The undone steps as a text, to compare two games' redo lists.
std::string RedoOf(Solitaire& game) {
    std::vector<std::shared_ptr<GameState::Batch>> records;
    for (auto& batch : game.RedoList) records.push_back(batch->Entity());
    return RedoText::Encode(records);
}

std::unique_ptr<Solitaire> Resume() {
    auto record = GameStateStore::GetLastGame();
    return record ? Solitaire::Deserialize(record) : nullptr;
}

int Count(const char* table) {
    return Connection::Instance().GetSqliteConnection().execAndGet(fmt::format("SELECT COUNT(*) FROM {}", table)).getInt();
}

}  // namespace

class RedoListStoreTest : public DatabaseTest {};

TEST_F(RedoListStoreTest, UndoneStepsSurviveAKillAndRedoWritesTheStepsAnew) {
    Random::Seed(3);
    auto game = NewGame(21);
    for (int i = 0; i < 60; ++i) testsupport::RandomStep(*game);
    const std::string played = StateText(*game);
    const size_t steps = game->History.size();
    ASSERT_GE(steps, 3u);
    for (int i = 0; i < 3; ++i) game->Undo();
    Sync();  // what a kill right now would leave

    auto resumed = Resume();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(StateText(*resumed), StateText(*game));
    EXPECT_EQ(RedoOf(*resumed), RedoOf(*game));
    ASSERT_EQ(resumed->RedoList.size(), 3u);
    EXPECT_EQ(Count("GameStateBatch"), int(steps - 3));

    resumed->ReplacePersistenceManager(std::make_shared<PersistenceManager>());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(resumed->Redo()) << i;
    Sync();
    EXPECT_EQ(Count("GameStateBatch"), int(steps));
    auto again = Resume();
    EXPECT_TRUE(again->RedoList.empty());
    EXPECT_EQ(StateText(*again), StateText(*resumed));
    // The piles and the history are those of the game before the undos; the counters moved on.
    EXPECT_EQ(StateText(*again).substr(StateText(*again).find("|Foundation")),
              played.substr(played.find("|Foundation")));

    // A step of the player's own after an undo leaves nothing to redo, stored too.
    again->ReplacePersistenceManager(std::make_shared<PersistenceManager>());
    again->Undo();
    again->DealCardsFromWasteStack();
    Sync();
    EXPECT_TRUE(Resume()->RedoList.empty());
}

TEST_F(RedoListStoreTest, AFileFromBeforeRedoAndADamagedListStillResume) {
    auto game = NewGame(8);
    game->DealCardsFromWasteStack();
    game->DealCardsFromWasteStack();
    game->Undo();
    Sync();
    auto& db = Connection::Instance().GetSqliteConnection();
    ASSERT_FALSE(db.execAndGet("SELECT RedoBatches FROM GameStateGame").isNull());

    // Damaged: the game resumes without its undone steps.
    db.exec("UPDATE GameStateGame SET RedoBatches = '[{\"Uid\": 7}'");
    auto damaged = Resume();
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(StateText(*damaged), StateText(*game));
    EXPECT_TRUE(damaged->RedoList.empty());

    // A file written before the column existed gains it and resumes as it was.
    const std::string path = Connection::Instance().DatabasePath();
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");  // the whole game in the file itself
    auto other = testsupport::FreshFolder("before-redo");
    std::filesystem::copy_file(path, other / Connection::DatabaseFileName);
    {
        SQLite::Database old((other / Connection::DatabaseFileName).string(), SQLite::OPEN_READWRITE);
        old.exec("ALTER TABLE GameStateGame DROP COLUMN RedoBatches");
    }
    Connection::Instance().SetPersistentDataPath(other.string());
    auto resumed = Resume();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(StateText(*resumed), StateText(*game));
    EXPECT_TRUE(resumed->RedoList.empty());
    Connection::Instance().SetPersistentDataPath(folder.string());
    std::filesystem::remove_all(other);
}

}  // namespace solitaire
