// A double click through the real program: a double click on the ace sends it home once and
// leaves the five it uncovered where it lies; a single tap after the double-click time moves
// the five; the clicks of a double click on the stock draw one card each.
#include "engine/Solitaire.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/StoredGames.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace solitaire {

namespace fs = std::filesystem;

TEST(DoubleClickRunTest, ADoubleClickMovesOneCardAndASingleTapAfterItMovesTheNext) {
    ASSERT_TRUE(fs::exists(e2e::Program())) << e2e::Program() << " is not built";
    const fs::path work = fs::temp_directory_path() / ("solitaire-e2e-double-click-" + std::to_string(getpid()));
    const fs::path data = work / "data";
    fs::remove_all(work);
    fs::create_directories(data);
    e2e::StoreAceOverFive(data);

    auto look = e2e::RunProgram(work, data, "wait 1\ndump\nquit\n");
    ASSERT_EQ(look.exitCode, 0) << look.err;
    const auto dump = e2e::LastDump(look.out);
    const auto* ace = e2e::FindByName(dump, "Card" + Card::FromId("14:3").ToString());
    ASSERT_NE(ace, nullptr);
    const std::string tap = e2e::TapAt(*ace);
    const auto* stock = e2e::FindByName(dump, "Card" + e2e::ReadStoredGame(data)->Waste->FaceDown.back().ToString());
    ASSERT_NE(stock, nullptr);

    // The second click comes once the ace has flown, while the five turns, well within the
    // double-click time.
    auto doubleClick = e2e::RunProgram(work, data, "wait 1\n" + tap + "wait 0.3\n" + tap + "wait 1\nquit\n");
    ASSERT_EQ(doubleClick.exitCode, 0) << doubleClick.err;
    auto game = e2e::ReadStoredGame(data);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Foundations[0]->FaceUp, (CardList{Card::FromId("14:3")}));
    EXPECT_EQ(game->Tableau[0]->FaceUp, (CardList{Card::FromId("5:0")})) << "the uncovered five stays";
    EXPECT_EQ(game->MoveCount, 1);

    auto single = e2e::RunProgram(work, data, "wait 1\n" + tap + "wait 1\nquit\n");
    ASSERT_EQ(single.exitCode, 0) << single.err;
    game = e2e::ReadStoredGame(data);
    EXPECT_TRUE(game->Tableau[0]->FaceUp.empty());
    EXPECT_EQ(game->Tableau[1]->FaceUp, (CardList{Card::FromId("6:2"), Card::FromId("5:0")}));
    EXPECT_EQ(game->MoveCount, 2);

    // The stock is no card to send anywhere: each click of a double click on it draws.
    auto draws = e2e::RunProgram(work, data, "wait 1\n" + e2e::TapAt(*stock) + "wait 0.1\n" + e2e::TapAt(*stock) +
                                                 "wait 1\nquit\n");
    ASSERT_EQ(draws.exitCode, 0) << draws.err;
    EXPECT_EQ(e2e::ReadStoredGame(data)->Waste->FaceUp.size(), 2u);
    if (!HasFailure()) fs::remove_all(work);
}

}  // namespace solitaire
