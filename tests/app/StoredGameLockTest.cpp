// The start-up while another program holds the database: the stored game is resumed when it can
// be read, waited for (on screen, frame by frame) when it cannot, and never deleted.
#include "app/SolitaireApplication.h"
#include "app/StoredGameStart.h"
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/GameStateStore.h"
#include "platform/ui/Graphic.h"
#include "screens/UIManager.h"
#include "table/SolitaireSessionScript.h"
#include "tests/app/HeadlessGame.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace solitaire {

namespace {

namespace fs = std::filesystem;
constexpr std::chrono::milliseconds kBusyTimeout{1000};

class StoredGameLockTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override {
        Connection::Instance().SetBusyTimeout(kBusyTimeout);
        dataDir = FreshDataDir("solitaire-lock-");
        elsewhere = FreshDataDir("solitaire-lock-elsewhere-");
    }
    void TearDown() override {
        other.reset();
        Stop();
        GameStateStore::KeepStoredGame(false);
        Connection::Instance().SetBusyTimeout(std::chrono::milliseconds(Connection::BusyTimeoutMs));
        fs::remove_all(dataDir);
        fs::remove_all(elsewhere);
    }

    // A game with a few moves, stored; returns its text form.
    std::string StoreAPlayedGame() {
        Launch(dataDir);
        host->Advance(2.0);
        Solitaire& game = *app->session->game();
        game.DealCardsFromWasteStack();
        game.DealCardsFromWasteStack();
        game.TickSecond();
        host->Advance(0.5);
        std::string text = Stored();
        Stop();
        return text;
    }
    // What the database holds now (deck, moves, piles and history; the clock runs on), or "none".
    std::string Stored() {
        Connection::Instance().WaitForScheduledWork();
        auto record = GameStateStore::GetLastGame();
        if (!record) return "none";
        auto game = Solitaire::Deserialize(record);
        std::string text = game->Deck->SerializeToString() + "|" + std::to_string(game->MoveCount) + "|" +
                           std::to_string(game->History.size());
        for (int i = 0; i < Solitaire::kStackCount; ++i)
            text += "|" + game->StackAt(i).Entity()->FaceDown + "/" + game->StackAt(i).Entity()->FaceUp;
        return text;
    }
    std::string TableText() {
        Solitaire& game = *app->session->game();
        std::string text = game.Deck->SerializeToString() + "|" + std::to_string(game.MoveCount) + "|" +
                           std::to_string(game.History.size());
        for (int i = 0; i < Solitaire::kStackCount; ++i)
            text += "|" + game.StackAt(i).Entity()->FaceDown + "/" + game.StackAt(i).Entity()->FaceUp;
        return text;
    }
    // Like a fresh process: this process's connections to the data folder's file are closed,
    // so that the next start opens it anew.
    void CloseOurConnections() {
        Connection::Instance().SetPersistentDataPath(elsewhere.string());
        Connection::Instance().GetSqliteConnection();
        Connection::Instance().Schedule([] {});
        Connection::Instance().WaitForScheduledWork();
    }
    // Another program's connection holding a lock. `readsToo`: it keeps the file to itself
    // (exclusive locking mode), so that even reading it fails as busy.
    void OtherProgramLocks(bool readsToo) {
        CloseOurConnections();
        other = std::make_unique<SQLite::Database>((dataDir / Connection::DatabaseFileName).string(),
                                                   SQLite::OPEN_READWRITE, 0);
        if (readsToo) other->exec("PRAGMA locking_mode=EXCLUSIVE");
        other->exec("BEGIN EXCLUSIVE");
        if (readsToo) other->exec("UPDATE GameStateGame SET Id = Id");  // takes the file's lock now
    }
    void OtherProgramLetsGo() {
        if (other) other->exec("COMMIT");
        other.reset();
    }
    std::string Status() { return app->Toolbar()->statusLabel->Text(); }
    int FinishedRecords() {
        Connection::Instance().WaitForScheduledWork();
        return Connection::Instance().GetSqliteConnection().execAndGet("SELECT COUNT(*) FROM Game").getInt();
    }

    fs::path dataDir, elsewhere;
    std::unique_ptr<SQLite::Database> other;
};

TEST_F(StoredGameLockTest, AWriteLockAtTheStartDoesNotKeepTheStoredGameFromBeingResumed) {
    const std::string stored = StoreAPlayedGame();
    OtherProgramLocks(false);
    Launch(dataDir);
    ASSERT_NE(app->session, nullptr);
    EXPECT_EQ(TableText(), stored);
    host->Advance(0.5);
    OtherProgramLetsGo();
    host->Advance(0.5);
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(FinishedRecords(), 0);
}

TEST_F(StoredGameLockTest, AStoredGameThatCannotBeReadYetIsWaitedForAndResumed) {
    const std::string stored = StoreAPlayedGame();
    OtherProgramLocks(true);
    Launch(dataDir);
    EXPECT_EQ(app->session, nullptr);
    EXPECT_EQ(Status(), StoredGameStart::WaitingText);
    host->Advance(0.5);  // half the busy time-out: still waiting, the frames go on
    EXPECT_EQ(app->session, nullptr);
    EXPECT_EQ(Status(), StoredGameStart::WaitingText);
    OtherProgramLetsGo();
    host->Advance(0.3);
    ASSERT_NE(app->session, nullptr);
    EXPECT_EQ(TableText(), stored);
    EXPECT_NE(Status(), StoredGameStart::WaitingText);
    EXPECT_FALSE(GameStateStore::StoredGameKept());
    EXPECT_EQ(Stored(), stored);
}

TEST_F(StoredGameLockTest, AStoredGameThatStaysUnreadableIsKeptWhileANewGameIsPlayed) {
    const std::string stored = StoreAPlayedGame();
    OtherProgramLocks(true);
    Launch(dataDir);
    host->Advance(1.5);  // past the busy time-out
    ASSERT_NE(app->session, nullptr);
    EXPECT_NE(TableText(), stored);
    EXPECT_TRUE(GameStateStore::StoredGameKept());
    host->Advance(2.0);
    app->session->game()->DealCardsFromWasteStack();
    host->Advance(0.5);
    OtherProgramLetsGo();
    host->Advance(0.5);
    // Neither this game's moves nor a new deal replace the kept game, and it is not recorded lost.
    EXPECT_EQ(Stored(), stored);
    app->StartGameRandomDeck();
    host->Advance(0.5);
    app->session->game()->DealCardsFromWasteStack();
    host->Advance(0.5);
    EXPECT_EQ(Stored(), stored);
    Stop();
    GameStateStore::KeepStoredGame(false);  // the process ends

    // The next start resumes it.
    Launch(dataDir);
    ASSERT_NE(app->session, nullptr);
    EXPECT_EQ(TableText(), stored);
}

TEST_F(StoredGameLockTest, AGameStartedDuringTheWaitGoesOnAndTheStoredGameIsKept) {
    const std::string stored = StoreAPlayedGame();
    OtherProgramLocks(true);
    Launch(dataDir);
    ASSERT_EQ(app->session, nullptr);
    app->StartGameRandomDeck();  // the player does not wait
    host->Advance(0.3);
    ASSERT_NE(app->session, nullptr);
    const std::string dealt = TableText();
    OtherProgramLetsGo();
    host->Advance(1.0);
    EXPECT_EQ(TableText(), dealt);
    EXPECT_EQ(Stored(), stored);
}

}  // namespace

}  // namespace solitaire
