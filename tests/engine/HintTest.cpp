/*
 * Checks the hint against hand-laid table positions. A table of positions gives the piles, the
 * game options and the expected hint as text; one test lays each row on a fresh table, asks for a
 * hint and compares it with that text. Since the policy tries its patterns in order, a row fixes
 * both what fires and what yields to it. A last test checks that asking for a hint counts as a
 * request and leaves the piles alone.
 */
#include <gtest/gtest.h>

#include "TestTable.h"

namespace solitaire {

using namespace TestTable;

namespace {

// Turns the actions into text so that a row can state its hint in one line and a failure prints
// readably. A move becomes card, destination and offset, as in "Move 7:2>Tableau #3@0". An action
// that is neither a move nor a flip is still listed, by its kind, so it shows up as a mismatch
// instead of vanishing.
std::vector<std::string> Describe(const ActionList& actions) {
    std::vector<std::string> out;
    for (auto& a : actions) {
        // A dynamic_cast of a pointer gives null when the action is of another type, which sends
        // it on to the next branch.
        if (auto* m = dynamic_cast<Move*>(a.get()))
            out.push_back("Move " + m->GetCard().Id() + ">" + m->Destination().Uid + "@" + std::to_string(m->Offset()));
        else if (auto* f = dynamic_cast<Flip*>(a.get()))
            out.push_back("Flip " + f->GetFlipInfo().Uid);
        else
            out.push_back(a->KindName());
        // A hint is a proposal and must carry no points. The check sits here so that it runs for
        // the hint of each row, and it does not stop the list from being built.
        EXPECT_EQ(a->ScoreReward, 0);
    }
    return out;
}

using Hints = std::vector<std::string>;

// One stack of a position, handed on to Lay under the stack's own name.
struct Pile {
    const char* uid;
    // For the waste, the face-down list is the stock and the face-up list the waste itself. The
    // last card of a list is the one on top, so with 14:0, 9:1 face up it is the nine that can be
    // played.
    CardList down, up;  // bottom first
};

// One table position and the hint it must give. Each pattern of the hint policy has a row
// where it fires and a row where it must not; the second row names what comes instead.
struct Position {
    // The number is the pattern under test; plus marks a row where it fires and minus a row where
    // it must not. The name is printed with a failure, so it should stay unique.
    const char* name;
    // Stacks that are not named here stay empty, and a row need not hold a full deck.
    std::vector<Pile> piles;
    // Compared in order, and an empty list means that no hint may be given. In the hints of two
    // moves the second one can have an offset other than 0, as in "Move 13:2>Tableau #0@2"; the
    // first has offset 0.
    Hints expected;
    // Draw three changes which stock cards can be reached. Cards are drawn from the end of the
    // list: from 2:1, 5:3, 14:0, 9:2, 3:0 the first draw turns 3:0, 9:2 and 14:0, leaving the ace
    // on top. With 14:0 and 5:3 swapped the draws end on 5:3 and then on 2:1, and the ace stays
    // covered.
    bool dealThree = false;
    // Selects the scoring, which matters to the hint because it limits recycles. The same waste of
    // 14:0, 9:1 in draw one gives a flip by default and nothing under Vegas.
    bool vegas = false;
    // Recycles already made before the hint is asked for. The draw-three Vegas row sets 2 and
    // expects that no further pass is offered.
    int flips = 0;
};

// The initialisers must keep the order in which the members are declared, and an option left out
// takes its default. The two rows of a pair differ as little as possible: in pattern 2 only the
// eight changes, from 8:3 to 8:1, and the red seven can no longer go there, so the five goes home
// instead.
const Position kPositions[] = {
    // 1. Aces and twos home: columns before the waste, the deepest column first.
    {.name = "1+ the ace of the deepest column",
     .piles = {{"Tableau #1", Cards({"9:1"}), Cards({"14:2"})},
               {"Tableau #4", Cards({"9:0", "9:2"}), Cards({"14:3"})},
               {"Waste", {}, Cards({"14:0"})}},
     .expected = {"Move 14:3>Foundation #0@0"}},
    {.name = "1- a two whose ace is not home stays",
     .piles = {{"Tableau #0", {}, Cards({"2:1"})}},
     .expected = {}},

    // 2. Uncover a hidden card by moving a run (before any card home).
    {.name = "2+ the run onto the other colour",
     .piles = {{"Foundation #0", {}, SuitRun(1, 14, 4)},
               {"Tableau #0", {}, Cards({"5:1"})},
               {"Tableau #2", Cards({"9:0"}), Cards({"7:2", "6:0"})},
               {"Tableau #3", {}, Cards({"8:3"})}},
     .expected = {"Move 7:2>Tableau #3@0"}},
    {.name = "2- a red run onto a red eight: the card home instead",
     .piles = {{"Foundation #0", {}, SuitRun(1, 14, 4)},
               {"Tableau #0", {}, Cards({"5:1"})},
               {"Tableau #2", Cards({"9:0"}), Cards({"7:2", "6:0"})},
               {"Tableau #3", {}, Cards({"8:1"})}},
     .expected = {"Move 5:1>Foundation #0@0"}},

    // 3. Uncover a hidden card by sending a column's only face-up card home.
    {.name = "3+ the last face-up card over a hidden one",
     .piles = {{"Foundation #0", {}, SuitRun(1, 14, 2)},
               {"Foundation #1", {}, SuitRun(0, 14, 4)},
               {"Tableau #0", Cards({"9:3"}), Cards({"3:1"})},
               {"Tableau #1", Cards({"9:2", "10:2"}), Cards({"6:1", "5:0"})}},
     .expected = {"Move 3:1>Foundation #0@0"}},
    {.name = "3- nothing hidden under it: the deepest column's card home instead",
     .piles = {{"Foundation #0", {}, SuitRun(1, 14, 2)},
               {"Foundation #1", {}, SuitRun(0, 14, 4)},
               {"Tableau #0", {}, Cards({"3:1"})},
               {"Tableau #1", Cards({"9:2", "10:2"}), Cards({"6:1", "5:0"})}},
     .expected = {"Move 5:0>Foundation #1@0"}},

    // 4. Empty a column for a buried king.
    {.name = "4+ the run leaves its column and the buried king goes there",
     .piles = {{"Tableau #0", {}, Cards({"12:1", "11:0"})},
               {"Tableau #1", {}, Cards({"13:3"})},
               {"Tableau #2", Cards({"9:2"}), Cards({"13:2", "12:3"})},
               {"Tableau #3", {}, Cards({"3:0"})},
               {"Tableau #4", {}, Cards({"3:3"})},
               {"Tableau #5", {}, Cards({"7:0"})},
               {"Tableau #6", {}, Cards({"7:3"})}},
     .expected = {"Move 12:1>Tableau #1@0", "Move 13:2>Tableau #0@2"}},
    {.name = "4- no king is buried: the run move alone",
     .piles = {{"Tableau #0", {}, Cards({"12:1", "11:0"})},
               {"Tableau #1", {}, Cards({"13:3"})},
               {"Tableau #2", {}, Cards({"13:2", "12:3"})},
               {"Tableau #3", {}, Cards({"3:0"})},
               {"Tableau #4", {}, Cards({"3:3"})},
               {"Tableau #5", {}, Cards({"7:0"})},
               {"Tableau #6", {}, Cards({"7:3"})}},
     .expected = {"Move 12:1>Tableau #1@0"}},

    // 5. Take a card back from a foundation so that a hidden card's run can follow it.
    {.name = "5+ a black six follows the red seven",
     .piles = {{"Foundation #0", {}, SuitRun(2, 14, 7)},
               {"Tableau #0", {}, Cards({"8:0"})},
               {"Tableau #1", Cards({"10:1"}), Cards({"6:3"})}},
     .expected = {"Move 7:2>Tableau #0@0", "Move 6:3>Tableau #0@-1"}},
    {.name = "5- a red six never goes onto the red seven",
     .piles = {{"Foundation #0", {}, SuitRun(2, 14, 7)},
               {"Tableau #0", {}, Cards({"8:0"})},
               {"Tableau #1", Cards({"10:1"}), Cards({"6:1"})}},
     .expected = {}},

    // 6. Keep the foundations even: the card one above the lowest foundation goes first.
    {.name = "6+ the four onto the lowest foundation before the six",
     .piles = {{"Foundation #0", {}, SuitRun(0, 14, 3)},
               {"Foundation #1", {}, SuitRun(1, 14, 5)},
               {"Foundation #2", {}, SuitRun(2, 14, 3)},
               {"Foundation #3", {}, SuitRun(3, 14, 4)},
               {"Tableau #0", {}, Cards({"6:1"})},
               {"Tableau #1", {}, Cards({"4:2"})}},
     .expected = {"Move 4:2>Foundation #2@0"}},
    {.name = "6- a foundation lower still: the first card home instead",
     .piles = {{"Foundation #0", {}, SuitRun(0, 14, 2)},
               {"Foundation #1", {}, SuitRun(1, 14, 5)},
               {"Foundation #2", {}, SuitRun(2, 14, 3)},
               {"Foundation #3", {}, SuitRun(3, 14, 4)},
               {"Tableau #0", {}, Cards({"6:1"})},
               {"Tableau #1", {}, Cards({"4:2"})}},
     .expected = {"Move 6:1>Foundation #1@0"}},

    // 7. Any card home, before any run move.
    {.name = "7+ the five home rather than onto the six",
     .piles = {{"Foundation #0", {}, SuitRun(1, 14, 4)},
               {"Tableau #0", {}, Cards({"5:1"})},
               {"Tableau #1", {}, Cards({"6:0"})}},
     .expected = {"Move 5:1>Foundation #0@0"}},
    {.name = "7- its foundation is two short: the run move instead",
     .piles = {{"Foundation #0", {}, SuitRun(1, 14, 3)},
               {"Tableau #0", {}, Cards({"5:1"})},
               {"Tableau #1", {}, Cards({"6:0"})}},
     .expected = {"Move 5:1>Tableau #1@0"}},

    // 8. Any other run move: never a lone king's column, never into an empty column.
    {.name = "8+ the jack onto the queen, the king's column stays",
     .piles = {{"Tableau #0", {}, Cards({"13:1", "12:0"})},
               {"Tableau #1", {}, Cards({"11:1"})},
               {"Tableau #2", {}, Cards({"12:3"})}},
     .expected = {"Move 11:1>Tableau #0@0"}},
    {.name = "8- a king alone in its column is not moved into an empty one",
     .piles = {{"Tableau #0", {}, Cards({"13:1"})}},
     .expected = {}},

    // 9. The waste's top card to the table.
    {.name = "9+ the red nine onto the black ten",
     .piles = {{"Tableau #5", {}, Cards({"10:3"})}, {"Waste", {}, Cards({"9:1"})}},
     .expected = {"Move 9:1>Tableau #5@0"}},
    {.name = "9- the red nine never onto a red ten",
     .piles = {{"Tableau #5", {}, Cards({"10:2"})}, {"Waste", {}, Cards({"9:1"})}},
     .expected = {}},

    // 10. Draw, when a card of the stock would fit somewhere.
    {.name = "10+ a deep draw-one stock card",
     .piles = {{"Waste", Cards({"2:1", "14:0", "5:3", "9:2", "3:0"}), {}}},
     .expected = {"Flip Waste"}},
    {.name = "10+ draw three: the ace lies third in the stock",
     .piles = {{"Waste", Cards({"2:1", "5:3", "14:0", "9:2", "3:0"}), {}}},
     .expected = {"Flip Waste"},
     .dealThree = true},
    {.name = "10- draw three: the ace would never lie on top of the waste",
     .piles = {{"Waste", Cards({"2:1", "14:0", "5:3", "9:2", "3:0"}), {}}},
     .expected = {},
     .dealThree = true},

    // 11. Go through the stock again, where a recycle is allowed.
    {.name = "11+ draw three: on top after a draw of the next pass",
     .piles = {{"Waste", Cards({"5:3", "9:2", "3:0"}), Cards({"8:1", "9:1", "14:0", "7:1"})}},
     .expected = {"Flip Waste"},
     .dealThree = true},
    {.name = "11- draw three, Vegas: no recycle left",
     .piles = {{"Waste", Cards({"5:3", "9:2", "3:0"}), Cards({"8:1", "9:1", "14:0", "7:1"})}},
     .expected = {},
     .dealThree = true,
     .vegas = true,
     .flips = 2},
    {.name = "11+ draw one, empty stock: a waste card below the top fits",
     .piles = {{"Waste", {}, Cards({"14:0", "9:1"})}},
     .expected = {"Flip Waste"}},
    {.name = "11- draw one, Vegas: no recycle at all",
     .piles = {{"Waste", {}, Cards({"14:0", "9:1"})}},
     .expected = {},
     .vegas = true},

    // 12. Two face-up cards over a hidden card: the top one aside, the lower one home.
    {.name = "12+ the four aside, the five home",
     .piles = {{"Foundation #0", {}, SuitRun(1, 14, 4)},
               {"Tableau #0", Cards({"9:3"}), Cards({"5:1", "4:0"})},
               {"Tableau #1", {}, Cards({"5:2"})}},
     .expected = {"Move 4:0>Tableau #1@0", "Move 5:1>Foundation #0@-1"}},
    {.name = "12- nothing hidden under them",
     .piles = {{"Foundation #0", {}, SuitRun(1, 14, 4)},
               {"Tableau #0", {}, Cards({"5:1", "4:0"})},
               {"Tableau #1", {}, Cards({"5:2"})}},
     .expected = {}},
};

}  // namespace

// Each row gets its own table, so neither piles nor counters carry over from one position to the
// next.
TEST(Hint, EveryPatternFiresWhereItShouldAndNowhereElse) {
    for (const Position& position : kPositions) {
        // Adds the row's name to failures in this pass of the loop, including those raised inside
        // Describe.
        SCOPED_TRACE(position.name);
        auto game = EmptyTable(position.dealThree, Scoring(position.vegas));
        for (const Pile& pile : position.piles) Lay(*game, pile.uid, pile.down, pile.up);
        // Must be set before the hint is asked for, because the recycle rows depend on it.
        game->WastePileFlipCount = position.flips;
        // The lists must match exactly: an extra action, a missing one or a changed order fails
        // the row.
        EXPECT_EQ(Describe(game->Hint()), position.expected);
    }
}

// The same table is asked twice, once with an ace to send home and once with nothing to suggest.
TEST(Hint, CountsEveryRequestAndChangesNoPile) {
    auto game = EmptyTable();
    Lay(*game, "Tableau #0", {}, Cards({"14:0"}));
    EXPECT_EQ(game->Hint().size(), 1u);
    // Laying the column again with empty lists removes the ace, so the next request has no move to
    // find.
    Lay(*game, "Tableau #0", {}, {});
    EXPECT_TRUE(game->Hint().empty());
    // The request that found nothing is counted like the other one.
    EXPECT_EQ(game->HintsCount, 2);
    // The first hint named the ace's way home but did not carry it out.
    EXPECT_TRUE(game->Foundations[0]->FaceUp.empty());
}

}  // namespace solitaire
