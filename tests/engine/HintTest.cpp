#include <gtest/gtest.h>

#include "TestTable.h"

using namespace TestTable;

namespace {

std::vector<std::string> Describe(const ActionList& actions) {
    std::vector<std::string> out;
    for (auto& a : actions) {
        if (auto* m = dynamic_cast<Move*>(a.get()))
            out.push_back("Move " + m->GetCard().Id() + ">" + m->Destination().Uid + "@" + std::to_string(m->Offset()));
        else if (auto* f = dynamic_cast<Flip*>(a.get()))
            out.push_back("Flip " + f->GetFlipInfo().Uid);
        else
            out.push_back(a->KindName());
        EXPECT_EQ(a->ScoreReward, 0);
    }
    return out;
}

using Hints = std::vector<std::string>;

}  // namespace

TEST(Hint, AcesFromTheDeepestColumnFirst) {
    Preferences prefs;
    auto game = EmptyTable();
    Lay(*game, "Tableau #1", Cards({"9:1"}), Cards({"14:2"}));
    Lay(*game, "Tableau #4", Cards({"9:0", "9:2"}), Cards({"14:3"}));
    Lay(*game, "Waste", {}, Cards({"14:0"}));
    EXPECT_EQ(Describe(game->Hint()), Hints{"Move 14:3>Foundation #0@0"});
}

TEST(Hint, UncoveringRunMoveBeatsAFoundationMove) {
    Preferences prefs;
    auto game = EmptyTable();
    Lay(*game, "Foundation #0", {}, SuitRun(1, 14, 4));
    Lay(*game, "Tableau #0", {}, Cards({"5:1"}));                 // could go home (pattern 7)
    Lay(*game, "Tableau #2", Cards({"9:0"}), Cards({"7:2", "6:0"}));
    Lay(*game, "Tableau #3", {}, Cards({"8:3"}));
    EXPECT_EQ(Describe(game->Hint()), Hints{"Move 7:2>Tableau #3@0"});
}

TEST(Hint, EmptyAColumnForABuriedKing) {
    Preferences prefs;
    auto game = EmptyTable();
    Lay(*game, "Tableau #0", {}, Cards({"12:1", "11:0"}));
    Lay(*game, "Tableau #1", {}, Cards({"13:3"}));
    Lay(*game, "Tableau #2", Cards({"9:2"}), Cards({"13:2", "12:3"}));
    Lay(*game, "Tableau #3", {}, Cards({"3:0"}));
    Lay(*game, "Tableau #4", {}, Cards({"3:3"}));
    Lay(*game, "Tableau #5", {}, Cards({"7:0"}));
    Lay(*game, "Tableau #6", {}, Cards({"7:3"}));
    EXPECT_EQ(Describe(game->Hint()), (Hints{"Move 12:1>Tableau #1@0", "Move 13:2>Tableau #0@2"}));
}

TEST(Hint, TakeACardBackToUncoverOne) {
    Preferences prefs;
    auto game = EmptyTable();
    Lay(*game, "Foundation #0", {}, SuitRun(2, 14, 7));
    Lay(*game, "Tableau #0", {}, Cards({"8:0"}));
    Lay(*game, "Tableau #1", Cards({"10:1"}), Cards({"6:3"}));
    EXPECT_EQ(Describe(game->Hint()), (Hints{"Move 7:2>Tableau #0@0", "Move 6:3>Tableau #0@-1"}));
}

TEST(Hint, TwoFaceUpCardsOverAHiddenOne) {
    Preferences prefs;
    auto game = EmptyTable();
    Lay(*game, "Foundation #0", {}, SuitRun(1, 14, 4));
    Lay(*game, "Tableau #0", Cards({"9:3"}), Cards({"5:1", "4:0"}));
    Lay(*game, "Tableau #1", {}, Cards({"5:2"}));
    EXPECT_EQ(Describe(game->Hint()), (Hints{"Move 4:0>Tableau #1@0", "Move 5:1>Foundation #0@-1"}));
}

TEST(Hint, WasteCardToTheTable) {
    Preferences prefs;
    auto game = EmptyTable();
    Lay(*game, "Tableau #5", {}, Cards({"10:3"}));
    Lay(*game, "Waste", {}, Cards({"9:1"}));
    EXPECT_EQ(Describe(game->Hint()), Hints{"Move 9:1>Tableau #5@0"});
}

TEST(Hint, DrawWhenAStockCardWouldFit) {
    const struct {
        bool dealThree;
        bool vegas;
        CardList stock;  // bottom first
        CardList waste;
        int flips;
        Hints expected;
    } cases[] = {
        // A deep draw-one stock card.
        {false, false, Cards({"2:1", "14:0", "5:3", "9:2", "3:0"}), {}, 0, Hints{"Flip Waste"}},
        // Draw three: the ace would never lie on top of the waste.
        {true, false, Cards({"2:1", "14:0", "5:3", "9:2", "3:0"}), {}, 0, Hints{}},
        // Draw three: the ace lies third in the stock.
        {true, false, Cards({"2:1", "5:3", "14:0", "9:2", "3:0"}), {}, 0, Hints{"Flip Waste"}},
        // Draw three: on top after a draw of the next pass, if a recycle is allowed.
        {true, false, Cards({"5:3", "9:2", "3:0"}), Cards({"8:1", "9:1", "14:0", "7:1"}), 0, Hints{"Flip Waste"}},
        {true, true, Cards({"5:3", "9:2", "3:0"}), Cards({"8:1", "9:1", "14:0", "7:1"}), 2, Hints{}},
        // Draw one, empty stock: a waste card below the top fits only if recycling is allowed.
        {false, false, {}, Cards({"14:0", "9:1"}), 0, Hints{"Flip Waste"}},
        {false, true, {}, Cards({"14:0", "9:1"}), 0, Hints{}},
    };
    int n = 0;
    for (const auto& c : cases) {
        Preferences prefs(c.vegas);
        auto game = EmptyTable(c.dealThree);
        Lay(*game, "Waste", c.stock, c.waste);
        game->WastePileFlipCount = c.flips;
        EXPECT_EQ(Describe(game->Hint()), c.expected) << "case " << n;
        ++n;
    }
}

TEST(Hint, CountsEveryRequestAndChangesNoPile) {
    Preferences prefs;
    auto game = EmptyTable();
    Lay(*game, "Tableau #0", {}, Cards({"14:0"}));
    EXPECT_EQ(game->Hint().size(), 1u);
    Lay(*game, "Tableau #0", {}, {});
    EXPECT_TRUE(game->Hint().empty());
    EXPECT_EQ(game->HintsCount, 2);
    EXPECT_TRUE(game->Foundations[0]->FaceUp.empty());
}
