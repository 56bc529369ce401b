// The writer thread while another program holds the database's lock: nothing is dropped,
// nothing stays open, and every write reaches the file, in order, once the lock is gone.
#include "TestSupport.h"

#include "persistence/GameStateStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace solitaire {

using testsupport::DatabaseTest;
using testsupport::NewGame;
using testsupport::StateText;

namespace {

constexpr std::chrono::milliseconds kShortBusyTimeout{150};

// Another program's connection to the game's file, holding its lock from Hold() to Release().
class OtherProgram {
public:
    explicit OtherProgram(const std::string& path) : db_(path, SQLite::OPEN_READWRITE, 10000) {}
    void Hold(const char* begin = "BEGIN EXCLUSIVE") { db_.exec(begin); }
    void Release() { db_.exec("COMMIT"); }
    SQLite::Database& Db() { return db_; }

private:
    SQLite::Database db_;
};

// Waits (by polling, never by a fixed sleep) until the writer has tried a pass and found the
// database locked: by then the lock has been held for longer than the busy time-out.
bool WriterMetTheLock(uint64_t deferredBefore, uint64_t failedBefore) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        auto& c = Connection::Instance();
        if (c.DeferredPassCount() > deferredBefore || c.FailedWorkCount() > failedBefore) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

class WriterLockTest : public DatabaseTest {
protected:
    void SetUp() override {
        Connection::Instance().SetBusyTimeout(kShortBusyTimeout);
        DatabaseTest::SetUp();
    }
    void TearDown() override {
        DatabaseTest::TearDown();
        Connection::Instance().SetBusyTimeout(std::chrono::milliseconds(Connection::BusyTimeoutMs));
    }
    static std::unique_ptr<Solitaire> Resume() {
        auto record = GameStateStore::GetLastGame();
        return record ? Solitaire::Deserialize(record) : nullptr;
    }
};

TEST_F(WriterLockTest, MovesMadeWhileAnotherProgramHoldsTheLockAreStoredAfterIt) {
    for (const char* begin : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(begin);
        GameStateStore::Cleanup();
        Random::Seed(23);
        auto game = NewGame(4711);
        for (int i = 0; i < 10; ++i) testsupport::RandomStep(*game);
        Sync();

        OtherProgram other(Connection::Instance().DatabasePath());
        uint64_t deferred = Connection::Instance().DeferredPassCount();
        uint64_t failed = Connection::Instance().FailedWorkCount();
        other.Hold(begin);
        for (int i = 0; i < 20; ++i) testsupport::RandomStep(*game);
        ASSERT_TRUE(WriterMetTheLock(deferred, failed));
        for (int i = 0; i < 20; ++i) testsupport::RandomStep(*game);  // still locked
        other.Release();
        Sync();

        EXPECT_EQ(Connection::Instance().FailedWorkCount(), failed) << "a write was dropped";
        auto resumed = Resume();
        ASSERT_NE(resumed, nullptr);
        EXPECT_EQ(StateText(*resumed), StateText(*game));

        // Nothing of the failed passes stays open: later moves are stored as before.
        for (int i = 0; i < 20; ++i) testsupport::RandomStep(*game);
        Sync();
        EXPECT_EQ(Connection::Instance().FailedWorkCount(), failed);
        resumed = Resume();
        ASSERT_NE(resumed, nullptr);
        EXPECT_EQ(StateText(*resumed), StateText(*game));
    }
}

TEST_F(WriterLockTest, ALockThatComesAndGoesRepeatedlyLosesNothing) {
    Random::Seed(5);
    auto game = NewGame(99);
    Sync();
    OtherProgram other(Connection::Instance().DatabasePath());
    for (int round = 0; round < 3; ++round) {
        uint64_t deferred = Connection::Instance().DeferredPassCount();
        uint64_t failed = Connection::Instance().FailedWorkCount();
        other.Hold();
        for (int i = 0; i < 8; ++i) testsupport::RandomStep(*game);
        ASSERT_TRUE(WriterMetTheLock(deferred, failed));
        other.Release();
        for (int i = 0; i < 8; ++i) testsupport::RandomStep(*game);
        Sync();  // the writer gets through before the next lock
    }
    Sync();
    auto resumed = Resume();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(StateText(*resumed), StateText(*game));
}

TEST_F(WriterLockTest, AnItemThatFailsForWhatItWritesIsDroppedAndTheRestGoesOn) {
    auto game = NewGame(3);
    Sync();
    uint64_t failed = Connection::Instance().FailedWorkCount();
    bool before = false, after = false;
    Connection::Instance().Schedule([&] { before = true; });
    Connection::Instance().Schedule([] {
        GameState::Stack orphan;  // no GameId: refused by the record operation
        GameStateStore::Save(orphan);
    });
    Connection::Instance().Schedule([] {
        Connection::Instance().GetSqliteConnection().exec("INSERT INTO NoSuchTable VALUES (1)");
    });
    Connection::Instance().Schedule([&] { after = true; });
    game->TickSecond();
    Sync();
    EXPECT_TRUE(before);
    EXPECT_TRUE(after);
    EXPECT_EQ(Connection::Instance().FailedWorkCount(), failed + 2);
    auto resumed = Resume();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(StateText(*resumed), StateText(*game));
}

TEST_F(WriterLockTest, AWritesSettledStepWaitsForItsCommitOverRetriesAndFollowsADrop) {
    Connection::Instance().GetSqliteConnection();  // the file and its tables
    const std::string path = Connection::Instance().DatabasePath();
    std::atomic<int> writtenSettled{0}, droppedSettled{0}, seenByReaders{-1};
    OtherProgram other(path);
    uint64_t deferred = Connection::Instance().DeferredPassCount();
    uint64_t failed = Connection::Instance().FailedWorkCount();
    other.Hold("BEGIN IMMEDIATE");
    Connection::Instance().Schedule(
        [] { Connection::Instance().GetSqliteConnection().exec("INSERT INTO DailyChallenge (Deck) VALUES ('x')"); },
        [&] {
            ++writtenSettled;
            SQLite::Database reader(path, SQLite::OPEN_READONLY);  // sees committed rows only
            seenByReaders = reader.execAndGet("SELECT COUNT(*) FROM DailyChallenge").getInt();
        });
    Connection::Instance().Schedule(
        [] { Connection::Instance().GetSqliteConnection().exec("INSERT INTO NoSuchTable VALUES (1)"); },
        [&] { ++droppedSettled; });
    ASSERT_TRUE(WriterMetTheLock(deferred, failed));
    EXPECT_EQ(writtenSettled + droppedSettled, 0) << "settled while the writes wait for another try";
    other.Release();
    Sync();
    EXPECT_EQ(writtenSettled, 1);
    EXPECT_EQ(seenByReaders, 1) << "settled before the row was committed";
    EXPECT_EQ(droppedSettled, 1);
    EXPECT_EQ(Connection::Instance().FailedWorkCount(), failed + 1);
}

TEST_F(WriterLockTest, ADatabaseThatCannotEvenBeReadDoesNotStopTheGameAndTakesItsWritesLater) {
    // This process's connections are closed (as at a start), and another program keeps the file
    // to itself: every read and write of the game fails as busy until it lets go.
    auto elsewhere = testsupport::FreshFolder("locked-elsewhere");
    Connection::Instance().SetPersistentDataPath(elsewhere.string());
    Connection::Instance().GetSqliteConnection();
    Connection::Instance().Schedule([] {});
    Sync();
    {
        SQLite::Database create((folder / Connection::DatabaseFileName).string(),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        create.exec("PRAGMA journal_mode=WAL");
    }
    auto other = std::make_unique<OtherProgram>((folder / Connection::DatabaseFileName).string());
    other->Db().exec("PRAGMA locking_mode=EXCLUSIVE");
    other->Hold();
    other->Db().exec("CREATE TABLE Other (x)");
    Connection::Instance().SetPersistentDataPath(folder.string());

    uint64_t failed = Connection::Instance().FailedWorkCount();
    Random::Seed(31);
    std::unique_ptr<Solitaire> game;
    std::shared_ptr<Entities::Game> lost;
    ASSERT_NO_THROW({
        game = NewGame(77);
        for (int i = 0; i < 15; ++i) testsupport::RandomStep(*game);
        game->OnGameLost += [&](std::shared_ptr<Entities::Game> record) { lost = record; };
        game->TriggerGameLost();
        GameStateStore::Cleanup();
        game = NewGame(78);
        for (int i = 0; i < 15; ++i) testsupport::RandomStep(*game);
    });
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->LoseStreak, 1);
    other->Release();
    other.reset();  // closing lets go of the file
    Sync();

    EXPECT_EQ(Connection::Instance().FailedWorkCount(), failed);
    auto resumed = Resume();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(StateText(*resumed), StateText(*game));
    auto stored = Connection::Instance().GetSqliteConnection().execAndGet("SELECT COUNT(*) FROM Game").getInt();
    EXPECT_EQ(stored, 1);  // the first game's loss
    std::filesystem::remove_all(elsewhere);
}

}  // namespace solitaire
