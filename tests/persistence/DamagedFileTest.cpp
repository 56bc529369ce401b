// A database file found damaged is set aside, and the game goes on with a new one.
#include "TestSupport.h"

#include "persistence/GameStateStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <fstream>

namespace solitaire {

using testsupport::DatabaseTest;
using testsupport::NewGame;
using testsupport::StateText;

class DamagedFileTest : public DatabaseTest {
protected:
    std::filesystem::path File(const std::string& suffix = "") const {
        return folder / (std::string(Connection::DatabaseFileName) + suffix);
    }
    static int Rows(const std::filesystem::path& file, const char* table) {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
        return db.execAndGet(fmt::format("SELECT COUNT(*) FROM {}", table)).getInt();
    }
    // As a new process would: this process's connections to the file are closed and reopened.
    void Reopen() {
        auto away = testsupport::FreshFolder("damaged-away");
        Connection::Instance().SetPersistentDataPath(away.string());
        Connection::Instance().GetSqliteConnection();
        Connection::Instance().Schedule([] {});
        Sync();
        Connection::Instance().SetPersistentDataPath(folder.string());
        std::filesystem::remove_all(away);
    }
};

TEST_F(DamagedFileTest, SettingAsideClosesEveryConnectionSoTheNewFileKeepsItsWrites) {
    Random::Seed(3);
    auto old = NewGame(10);
    for (int i = 0; i < 20; ++i) testsupport::RandomStep(*old);
    Sync();  // the main thread and the writer both have the file open now
    ASSERT_TRUE(Connection::Instance().SetDamagedFileAside("found damaged by a test"));
    EXPECT_EQ(Rows(File(Connection::DamagedSuffix), "GameStateStack"), 12);
    EXPECT_EQ(GameStateStore::GetLastGame(), nullptr);

    GameStateStore::Cleanup();
    auto fresh = NewGame(11);
    for (int i = 0; i < 20; ++i) testsupport::RandomStep(*fresh);
    Sync();
    Reopen();
    auto record = GameStateStore::GetLastGame();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(StateText(*Solitaire::Deserialize(record)), StateText(*fresh));
    EXPECT_EQ(Rows(File(Connection::DamagedSuffix), "GameStateStack"), 12);
}

TEST_F(DamagedFileTest, DamageFoundWhenTheFileIsFirstReadIsSetAsideAndTheNewFileRead) {
    auto game = NewGame(12);
    Sync();
    Reopen();
    // The pages after the first two are overwritten: the header and the schema still look right.
    {
        SQLite::Database db(File().string(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    std::string bytes;
    {
        std::ifstream in(File(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 4096u * 3);
    for (size_t i = 4096 * 2; i < bytes.size(); ++i) bytes[i] = char(0xA5);
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;

    auto read = GameStateStore::TryLoadLastGame(std::chrono::milliseconds(0));
    EXPECT_EQ(read.outcome, GameStateStore::LoadResult::Outcome::None) << read.error;
    EXPECT_TRUE(std::filesystem::exists(File(Connection::DamagedSuffix)));
    EXPECT_EQ(GameStateStore::GetLastGame(), nullptr);
}

}  // namespace solitaire
