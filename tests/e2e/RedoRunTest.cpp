// Redo through the real program: three draws undone, the program killed with the undone steps
// stored, then R, Ctrl+Y and Ctrl+Shift+Z play them again after the restart, and a long press
// on Undo redoes the step a tap on it undid.
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/RedoText.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/StoredGames.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>

namespace solitaire {

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kSeed = {"--seed", "4242"};

// The stored game as the program left it.
struct Stored {
    std::string piles;
    size_t history = 0, redo = 0;
    int moves = 0, undos = 0;
};

std::string Piles(Solitaire& game) {
    std::string text;
    for (int i = 0; i < Solitaire::kStackCount; ++i) {
        auto record = game.StackAt(i).Entity();
        text += record->Uid + "[" + record->FaceDown + "/" + record->FaceUp + "] ";
    }
    return text;
}

Stored Read(const fs::path& data) {
    auto game = e2e::ReadStoredGame(data);
    if (!game) return {};
    return {Piles(*game), game->History.size(), game->RedoList.size(), game->MoveCount, game->UndoCount};
}

// How many undone steps the running program has stored so far (0 while it cannot be read).
size_t StoredRedoSteps(const fs::path& data) {
    try {
        SQLite::Database db((data / Connection::DatabaseFileName).string(), SQLite::OPEN_READONLY);
        SQLite::Statement row(db, "SELECT RedoBatches FROM GameStateGame");
        if (!row.executeStep() || row.getColumn(0).isNull()) return 0;
        return RedoText::Decode(row.getColumn(0).getString()).size();
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

TEST(RedoRunTest, UndoneStepsSurviveAKillAndAreRedoneByKeysAndByALongPressOnUndo) {
    ASSERT_TRUE(fs::exists(e2e::Program())) << e2e::Program() << " is not built";
    const fs::path work = fs::temp_directory_path() / ("solitaire-e2e-redo-" + std::to_string(getpid()));
    const fs::path data = work / "data";
    fs::remove_all(work);
    fs::create_directories(data);
    e2e::StoreWinnableDeal(data, 4242);
    const Stored dealt = Read(data);

    // Three draws, three undos; killed once the undone steps are stored.
    const std::string steps = "wait 2\nkey d\nwait 0.5\nkey d\nwait 0.5\nkey d\nwait 0.5\n"
                              "key u\nwait 0.5\nkey u\nwait 0.5\nkey u\nwait 0.5\nidle 30\nquit\n";
    auto first = e2e::RunProgram(work, data, steps, kSeed, [&] { return StoredRedoSteps(data) == 3; });
    ASSERT_TRUE(first.killed) << first.err;
    const Stored killed = Read(data);
    EXPECT_EQ(killed.piles, dealt.piles);
    EXPECT_EQ(killed.history, 0u);
    ASSERT_EQ(killed.redo, 3u);

    // What the three draws made of the table.
    auto expected = e2e::ReadStoredGame(data);
    ASSERT_NE(expected, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(expected->Redo());
    const std::string drawn = Piles(*expected);
    ASSERT_NE(drawn, dealt.piles);

    auto second = e2e::RunProgram(
        work, data, "wait 1\nkey r\nwait 0.5\nkey ctrl+y\nwait 0.5\nkey ctrl+shift+z\nwait 0.5\nkey r\nwait 0.5\ndump\nquit\n",
        kSeed);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const Stored redone = Read(data);
    EXPECT_EQ(redone.piles, drawn);
    EXPECT_EQ(redone.history, 3u);
    EXPECT_EQ(redone.redo, 0u);
    EXPECT_EQ(redone.moves, 9);  // three draws, three undos, three redos; the fourth key found nothing
    EXPECT_EQ(redone.undos, 3);
    const auto dump = e2e::LastDump(second.out);
    const auto* undo = e2e::FindByPathEnd(dump, "Bottom panel portrait/Bottom bar/Undo");
    ASSERT_NE(undo, nullptr);

    // A tap on Undo takes the last draw back; a long press on it plays it again.
    const double x = (*undo)["screenX"].get<double>(), y = (*undo)["screenY"].get<double>();
    const std::string press = fmt::format("press {} {}\nwait 0.8\nrelease {} {}\n", x, y, x, y);
    auto third = e2e::RunProgram(work, data, "wait 1\n" + e2e::TapAt(*undo) + "wait 0.5\n" + press + "wait 0.5\nquit\n",
                                 kSeed);
    ASSERT_EQ(third.exitCode, 0) << third.err;
    const Stored pressed = Read(data);
    EXPECT_EQ(pressed.piles, drawn);
    EXPECT_EQ(pressed.history, 3u);
    EXPECT_EQ(pressed.redo, 0u);
    EXPECT_EQ(pressed.undos, 4);
    if (!HasFailure()) fs::remove_all(work);
}

}  // namespace solitaire
