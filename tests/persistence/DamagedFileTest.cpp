// A database file found damaged is set aside, and the game goes on with a new one.
#include "TestSupport.h"

#include "persistence/CleanShutdown.h"
#include "persistence/GameStateStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <fstream>
#include <functional>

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

namespace solitaire {

class CleanShutdownTest : public DamagedFileTest {
protected:
    // This process lets go of the file (as a program that ends does), a clean close is noted,
    // `between` happens, and the file is opened again: true when the whole file was checked.
    bool CheckedAtOpenAfter(const std::function<void()>& between) {
        auto away = testsupport::FreshFolder("clean-away");
        Connection::Instance().SetPersistentDataPath(away.string());
        Connection::Instance().GetSqliteConnection();
        Connection::Instance().Schedule([] {});
        Sync();
        EXPECT_TRUE(cleanshutdown::Note(File().string()));
        between();
        Connection::Instance().SetPersistentDataPath(folder.string());
        std::filesystem::remove_all(away);
        const uint64_t before = Connection::Instance().IntegrityCheckCount();
        EXPECT_NE(GameStateStore::GetLastGame(), nullptr);
        return Connection::Instance().IntegrityCheckCount() != before;
    }
};

TEST_F(CleanShutdownTest, OnlyAFileChangedSinceItsCleanCloseIsCheckedWholeAtOpening) {
    NewGame(13);
    Sync();
    namespace fs = std::filesystem;
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"left as it was", [] {}},
        {"touched since", [&] { fs::last_write_time(File(), fs::last_write_time(File()) + std::chrono::seconds(1)); }},
        {"a journal appeared", [&] { std::ofstream(File("-wal"), std::ios::binary) << std::string(32, '\0'); }},
        {"the note gone", [&] { fs::remove(File(".clean")); }},
        {"the note garbled", [&] { std::ofstream(File(".clean")) << "12 34\n"; }},
    };
    for (const auto& [what, between] : cases) EXPECT_EQ(CheckedAtOpenAfter(between), std::string(what) != "left as it was") << what;
    // The note is used once: a start that is killed leaves none behind.
    EXPECT_FALSE(fs::exists(File(".clean")));
}

}  // namespace solitaire
