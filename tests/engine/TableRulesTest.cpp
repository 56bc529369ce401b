/*
 * Tests the deal and the questions that decide whether a card or run may be placed on a pile. A
 * card is written as rank:suit, where 11 to 13 are jack to king and 14 is the ace; suits 0 and 3
 * are black, 1 and 2 red. The ace counts as the lowest card on foundations in spite of its number,
 * so the rules cannot simply compare ranks. The merge checks only answer yes or no and move
 * nothing, so one layout can serve many cases.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestTable.h"

namespace solitaire {

using namespace TestTable;

TEST(Deal, LaysOutColumnsAndStock) {
    auto deck = std::make_shared<const Deck>(Deck::GetRandomDeck(42));
    Solitaire game(deck);
    game.DealCards();
    // Walks through the deck in dealing order: one column at a time, its hidden cards first and
    // then its open one.
    size_t next = 0;
    for (int i = 0; i < 7; ++i) {
        Stack& column = *game.Tableau[i];
        EXPECT_EQ(column.Size(), i + 1);
        ASSERT_EQ(column.FaceUp.size(), 1u);
        for (const Card& c : column.FaceDown) EXPECT_EQ(c, deck->Cards[next++]);
        EXPECT_EQ(column.FaceUp[0], deck->Cards[next++]);
    }
    EXPECT_EQ(game.Waste->FaceDown.size(), 24u);
    EXPECT_TRUE(game.Waste->FaceUp.empty());
    // The last card of the deck lies at the end of the stock, so it is the first to be drawn.
    EXPECT_EQ(game.Waste->FaceDown.back(), deck->Cards[51]);
    for (auto& f : game.Foundations) EXPECT_EQ(f->Size(), 0);
    EXPECT_EQ(game.Foundations[2]->Uid, "Foundation #2");
    EXPECT_EQ(game.Tableau[6]->Uid, "Tableau #6");
    EXPECT_EQ(&game.GetStackById("Waste"), game.Waste.get());
    EXPECT_THROW(game.GetStackById("Tableau #7"), std::out_of_range);
    EXPECT_THROW(game.GetCardById("15:0"), std::out_of_range);
}

TEST(Deal, ShortDecksDealWhatTheyHave) {
    // Three cards fill the first column with one and the second with two. The deal then has to
    // stop quietly, without reading past the end of the deck.
    Solitaire game(std::make_shared<const Deck>(Deck::DeserializeFromString("14:0,13:0,12:0")));
    game.DealCards();
    EXPECT_EQ(game.Tableau[0]->FaceUp.size(), 1u);
    EXPECT_EQ(game.Tableau[1]->Size(), 2);
    EXPECT_EQ(game.Tableau[2]->Size(), 0);
    EXPECT_EQ(game.Waste->Size(), 0);
}

TEST(Rules, FoundationsTakeOneCardOfTheirSuitInOrder) {
    auto game = EmptyTable();
    Lay(*game, "Foundation #0", {}, Cards({"14:1"}));
    Lay(*game, "Foundation #1", {}, Cards({"14:0"}));
    Lay(*game, "Foundation #2", {}, Cards({"14:2", "2:2", "3:2"}));
    Stack& f0 = *game->Foundations[0];
    Stack& f1 = *game->Foundations[1];
    Stack& f2 = *game->Foundations[2];
    Stack& empty = *game->Foundations[3];
    // A foundation has no fixed suit; the ace placed on it decides. An empty one takes any ace but
    // nothing else, and a rank may not be skipped, as with the 5:2 on a three.
    const struct {
        const char* card;
        Stack* to;
        bool ok;
    } cases[] = {
        {"2:1", &f0, true},  {"2:1", &empty, false}, {"14:1", &f1, false}, {"14:1", &empty, true},
        {"4:2", &f2, true},  {"5:2", &f2, false},    {"4:1", &f2, false},  {"3:1", &f0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game->CanMergeStacks(Stack::CreateFromCard(C(c.card)), *c.to), c.ok) << c.card << " " << c.to->Uid;

    Stack run;
    // The first card of this run would fit on its own, so the refusal comes from the run holding
    // more than one card.
    run.FaceUp = Cards({"2:1", "14:0"});
    EXPECT_FALSE(game->CanMergeStacks(run, f0));
}

TEST(Rules, ColumnsBuildDownInAlternateColours) {
    auto game = EmptyTable();
    Lay(*game, "Tableau #0", {}, Cards({"13:0"}));   // black king
    Lay(*game, "Tableau #1", {}, Cards({"13:1"}));   // red king
    Lay(*game, "Tableau #2", {}, Cards({"2:3"}));    // black two
    Lay(*game, "Tableau #4", {}, Cards({"14:3"}));   // ace lying in a column
    Lay(*game, "Tableau #5", Cards({"9:0"}), {});    // only a hidden card
    // The empty column 3 takes a king but not a queen. An ace is refused even on a black two, and
    // a king on an ace, although 14 is one above 13.
    const struct {
        const char* card;
        const char* to;
        bool ok;
    } cases[] = {
        {"12:1", "Tableau #0", true},  {"12:1", "Tableau #1", false}, {"13:2", "Tableau #3", true},
        {"12:2", "Tableau #3", false}, {"14:1", "Tableau #2", false}, {"13:2", "Tableau #0", false},
        {"13:1", "Tableau #4", false}, {"12:0", "Tableau #5", false}, {"12:1", "Waste", false},
        {"14:1", "Waste", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game->CanMergeStacks(Stack::CreateFromCard(C(c.card)), game->GetStackById(c.to)), c.ok)
            << c.card << " onto " << c.to;
    Stack run;
    // A run is judged by its first card: the red queen fits the black king, and the black jack
    // follows along.
    run.FaceUp = Cards({"12:2", "11:0"});
    EXPECT_TRUE(game->CanMergeStacks(run, *game->Tableau[0]));
    // A stack without cards is refused even where an empty column would take a king.
    EXPECT_FALSE(game->CanMergeStacks(Stack(), *game->Tableau[3]));
}

TEST(Rules, EvenFoundations) {
    auto game = EmptyTable();
    // The piles hold 3, 5, 3 and 4 cards. A pile level with the lowest may grow, so the fours go
    // on. The last pile is already one ahead, so its five has to wait, as does the six on the
    // second pile.
    Lay(*game, "Foundation #0", {}, SuitRun(0, 14, 3));
    Lay(*game, "Foundation #1", {}, SuitRun(1, 14, 5));
    Lay(*game, "Foundation #2", {}, SuitRun(2, 14, 3));
    Lay(*game, "Foundation #3", {}, SuitRun(3, 14, 4));
    auto accepts = [&](const char* card, int foundation) {
        return game->CanMergeWithUnifiedFoundationStack(Stack::CreateFromCard(C(card)), *game->Foundations[foundation]);
    };
    EXPECT_TRUE(accepts("4:0", 0));
    EXPECT_TRUE(accepts("4:2", 2));
    EXPECT_FALSE(accepts("6:1", 1));
    EXPECT_FALSE(accepts("5:3", 3));
    EXPECT_FALSE(accepts("4:1", 0));  // wrong suit
    EXPECT_FALSE(game->CanMergeWithUnifiedFoundationStack(Stack::CreateFromCard(C("4:0")), *game->Tableau[0]));

    // With one foundation empty, the others fall too far ahead: the four accepted above is now
    // refused, while the missing ace is welcome.
    Lay(*game, "Foundation #3", {}, {});
    EXPECT_FALSE(accepts("4:0", 0));
    EXPECT_TRUE(accepts("14:3", 3));
    Lay(*game, "Foundation #0", {}, Cards({"14:0"}));
    // A two may follow its ace even while another foundation is still empty, so the evenness rule
    // does not hold it back.
    EXPECT_TRUE(accepts("2:0", 0));
    EXPECT_FALSE(accepts("3:0", 0));
}

// Applies the column rule, one rank down in the other colour, to the top card of a foundation or
// the waste. The queen on the red king would be a legal column move, yet it is refused because the
// target is a column.
TEST(Rules, BuildingOnAFoundationOrWasteTopCard) {
    auto game = EmptyTable();
    Lay(*game, "Foundation #0", {}, SuitRun(2, 14, 7));  // 7 of diamonds on top
    Lay(*game, "Waste", Cards({"9:0"}), Cards({"5:0"}));
    Lay(*game, "Tableau #0", {}, Cards({"13:1"}));
    auto fits = [&](const char* card, const char* pile) {
        return game->CanMergeWithFoundationOrWaste(Stack::CreateFromCard(C(card)), game->GetStackById(pile));
    };
    EXPECT_TRUE(fits("6:3", "Foundation #0"));
    EXPECT_FALSE(fits("6:2", "Foundation #0"));
    EXPECT_TRUE(fits("4:1", "Waste"));
    EXPECT_FALSE(fits("4:0", "Waste"));
    EXPECT_FALSE(fits("12:0", "Tableau #0"));  // columns are not asked here
    EXPECT_TRUE(fits("13:0", "Foundation #1"));  // an empty pile takes a king
}

}  // namespace solitaire
