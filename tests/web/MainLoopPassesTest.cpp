// The database writer without a thread, as the browser build runs it (SOLITAIRE_NO_THREADS): the
// host's loop runs the passes. The same rules as the writer thread's: nothing is written before a
// pass, a pass runs the items in submission order inside one transaction, a failing item is
// rolled back alone, and a game written step by step resumes exactly from the file.
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/GameStateStore.h"
#include "persistence/PersistenceManager.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef SOLITAIRE_NO_THREADS
#error "these tests are about the build without threads"
#endif

namespace solitaire {

namespace {

namespace fs = std::filesystem;

class MainLoopPassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / fmt::format("solitaire-mainloop-{}-{}", ::getpid(), info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        Connection::Instance().SetPersistentDataPath(folder.string());
        Settings::Install(std::make_shared<MemorySettingsStore>());
        Connection::Instance().GetSqliteConnection().exec("CREATE TABLE IF NOT EXISTS Probe (Value TEXT)");
    }
    void TearDown() override {
        Connection::Instance().RunScheduledPass();
        fs::remove_all(folder);
    }
    static void Insert(const std::string& value) {
        SQLite::Statement insert(Connection::Instance().GetSqliteConnection(), "INSERT INTO Probe (Value) VALUES (?)");
        insert.bind(1, value);
        insert.exec();
    }
    // What another reader of the file sees: only committed passes.
    std::vector<std::string> CommittedValues() const {
        SQLite::Database reader((folder / Connection::DatabaseFileName).string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(reader, "SELECT Value FROM Probe ORDER BY rowid");
        std::vector<std::string> values;
        while (query.executeStep()) values.push_back(query.getColumn(0).getString());
        return values;
    }
    fs::path folder;
};

using Values = std::vector<std::string>;

TEST_F(MainLoopPassesTest, NothingRunsBeforeAPassAndAPassRunsEverythingInOrder) {
    Values ran;
    for (const char* value : {"a", "b", "c"})
        Connection::Instance().Schedule([&ran, value] {
            ran.push_back(value);
            Insert(value);
        });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(CommittedValues(), Values{});

    EXPECT_EQ(Connection::Instance().RunScheduledPass(), 3u);
    EXPECT_EQ(ran, (Values{"a", "b", "c"}));
    EXPECT_EQ(CommittedValues(), (Values{"a", "b", "c"}));
    EXPECT_EQ(Connection::Instance().RunScheduledPass(), 0u);
}

TEST_F(MainLoopPassesTest, AFailingItemIsRolledBackAloneAndTheRestOfThePassIsKept) {
    uint64_t failedBefore = Connection::Instance().FailedWorkCount();
    Connection::Instance().Schedule([] { Insert("before"); });
    Connection::Instance().Schedule([] {
        Insert("half-done");
        throw std::runtime_error("the item fails after its first write");
    });
    Connection::Instance().Schedule([] { Insert("after"); });
    Connection::Instance().RunScheduledPass();
    EXPECT_EQ(CommittedValues(), (Values{"before", "after"}));
    EXPECT_EQ(Connection::Instance().FailedWorkCount(), failedBefore + 1);
}

TEST_F(MainLoopPassesTest, AnItemRunsOnTheWriterAndWhatItSchedulesWaitsForTheNextPass) {
    EXPECT_FALSE(Connection::Instance().IsWriterThread());
    bool onWriter = false;
    bool laterRan = false;
    Connection::Instance().Schedule([&] {
        onWriter = Connection::Instance().IsWriterThread();
        Connection::Instance().Schedule([&] { laterRan = true; });
        // Waiting from inside a pass must neither recurse nor run the new item early.
        Connection::Instance().WaitForScheduledWork();
        Insert("first");
    });
    EXPECT_EQ(Connection::Instance().RunScheduledPass(), 1u);
    EXPECT_TRUE(onWriter);
    EXPECT_FALSE(laterRan);
    EXPECT_FALSE(Connection::Instance().IsWriterThread());
    EXPECT_EQ(Connection::Instance().RunScheduledPass(), 1u);
    EXPECT_TRUE(laterRan);
}

TEST_F(MainLoopPassesTest, WaitingForScheduledWorkRunsItAtOnce) {
    Connection::Instance().Schedule([] { Insert("pending"); });
    Connection::Instance().WaitForScheduledWork();
    EXPECT_EQ(CommittedValues(), Values{"pending"});
}

TEST_F(MainLoopPassesTest, WorkScheduledBeforeTheDataFolderChangesGoesToTheOldFile) {
    Connection::Instance().Schedule([] { Insert("old folder"); });
    fs::path other = folder / "other";
    fs::create_directories(other);
    Connection::Instance().SetPersistentDataPath(other.string());
    EXPECT_EQ(CommittedValues(), Values{"old folder"});
    Connection::Instance().SetPersistentDataPath(folder.string());
}

// ---------------------------------------------------------------- a whole game

// A player that draws, turns the waste over and moves top cards to the first pile that takes
// them, picked by the seeded generator.
bool PlayOneStep(Solitaire& game) {
    std::vector<std::pair<Card, Stack*>> moves;
    for (int i = 0; i < Solitaire::kStackCount; ++i) {
        Stack& source = game.StackAt(i);
        if (source.FaceUp.empty()) continue;
        const Card& card = source.FaceUp.back();
        auto run = source.GetSubStack(card);
        if (!run) continue;
        for (int j = 0; j < Solitaire::kStackCount; ++j) {
            Stack& target = game.StackAt(j);
            if (&target != &source && game.CanMergeStacks(*run, target)) moves.emplace_back(card, &target);
        }
    }
    int roll = Random::Index(100);
    if (!moves.empty() && roll < 60) {
        auto& [card, target] = moves[size_t(Random::Index(int(moves.size())))];
        game.MoveCardOntoStack(card, *target);
        return true;
    }
    if (roll < 65 && !game.History.empty()) {
        game.Undo();
        return true;
    }
    if (!game.Waste->FaceDown.empty()) {
        game.DealCardsFromWasteStack();
        return true;
    }
    if (game.CanRotateStack()) return game.RotateWasteStack();
    return false;
}

// Piles, counters and history: enough to tell two states of a game apart.
std::string StateOf(Solitaire& game) {
    std::string text = fmt::format("{} m{} s{} u{}|", game.Deck->SerializeToString(), game.MoveCount, game.Score,
                                   game.UndoCount);
    for (int i = 0; i < Solitaire::kStackCount; ++i) {
        auto record = game.StackAt(i).Entity();
        text += fmt::format("{}[{}/{}]", record->Uid, record->FaceDown, record->FaceUp);
    }
    return text + fmt::format("|{} batches", game.History.size());
}

std::unique_ptr<Solitaire> Resume() {
    auto record = GameStateStore::GetLastGame();
    return record ? Solitaire::Deserialize(record) : nullptr;
}

TEST_F(MainLoopPassesTest, AGameWrittenByPassesAfterEveryStepResumesExactlyAndLosesAtMostTheLastStep) {
    Random::Seed(4242);
    GameStateStore::Cleanup();
    auto game = std::make_unique<Solitaire>(std::make_shared<Deck>(Deck::GetRandomDeck(77)));
    game->DealCards();
    game->ReplacePersistenceManager(std::make_shared<PersistenceManager>());
    Connection::Instance().RunScheduledPass();
    int steps = 0;
    for (int i = 0; i < 120 && PlayOneStep(*game); ++i, ++steps) Connection::Instance().RunScheduledPass();
    ASSERT_GT(steps, 20);

    auto resumed = Resume();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(StateOf(*resumed), StateOf(*game));

    // A step whose pass has not run yet (the page closed within the frame) is all that is lost.
    const std::string beforeLastStep = StateOf(*game);
    ASSERT_TRUE(PlayOneStep(*game));
    ASSERT_NE(StateOf(*game), beforeLastStep);
    auto withoutLastStep = Resume();
    ASSERT_NE(withoutLastStep, nullptr);
    EXPECT_EQ(StateOf(*withoutLastStep), beforeLastStep);
    Connection::Instance().RunScheduledPass();
    EXPECT_EQ(StateOf(*Resume()), StateOf(*game));
}

}  // namespace

}  // namespace solitaire
