/*
 * Moves cards between the face-down and face-up lists of a stack and checks the order they end up
 * in, since in both lists the last card is the top one. Flipping, recycling and dealing are
 * checked on plain stacks and on the DealThree kind, which differs in how many cards it turns up.
 * Stored records are then read back against a deck, which must contain each card they name.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "cards/Stack.h"
#include "cards/StackExtensions.h"

namespace solitaire {

namespace {

// Identifiers are listed from the bottom card to the top one, the order in which a stack keeps
// them.
CardList Cards(std::initializer_list<const char*> ids) {
    CardList list;
    for (const char* id : ids) list.push_back(Card::FromId(id));
    return list;
}

const Card A = Card::FromId("14:0"), B = Card::FromId("2:0"), C = Card::FromId("3:0"), D = Card::FromId("4:0");

}  // namespace

// A sub-stack is a face-up card with the cards above it; a face-down or absent card gives none.
// The optional second argument is the index of the last card to include, not a count: from "5:1"
// at index 0, a 1 gives two cards, while from "4:0" at index 1 it gives one. An index past the end
// stops at the top card, and a negative one throws.
TEST(Stack, SubStacks) {
    Stack column;
    column.FaceDown = Cards({"9:3"});
    column.FaceUp = Cards({"5:1", "4:0", "3:2"});
    EXPECT_FALSE(column.GetSubStack(Card::FromId("9:3")));
    EXPECT_FALSE(column.GetSubStack(Card::FromId("8:3")));
    EXPECT_EQ(column.GetSubStack(Card::FromId("3:2"))->FaceUp, Cards({"3:2"}));
    auto whole = column.GetSubStack(Card::FromId("5:1"));
    EXPECT_EQ(whole->FaceUp, column.FaceUp);
    EXPECT_TRUE(whole->FaceDown.empty());
    EXPECT_TRUE(whole->Uid.empty());
    EXPECT_EQ(column.GetSubStack(Card::FromId("5:1"), 1)->FaceUp, Cards({"5:1", "4:0"}));
    EXPECT_EQ(column.GetSubStack(Card::FromId("4:0"), 1)->FaceUp, Cards({"4:0"}));
    EXPECT_EQ(column.GetSubStack(Card::FromId("4:0"), 9)->FaceUp, Cards({"4:0"}));
    EXPECT_THROW(column.GetSubStack(Card::FromId("5:1"), -1), std::out_of_range);

    // Takes "4:0" and the "3:2" lying on it, leaving one card face up.
    column.TakeSubStackOff(Card::FromId("4:0"));
    EXPECT_EQ(column.FaceUp, Cards({"5:1"}));
    column.TakeSubStackOff(Card::FromId("9:3"));  // face down: nothing happens
    // Size counts both lists: "9:3" face down and "5:1" face up.
    EXPECT_EQ(column.Size(), 2);
    column.Merge(Stack::CreateFromCard(Card::FromId("4:3")));
    EXPECT_EQ(column.FaceUp, Cards({"5:1", "4:3"}));
}

// Cards move one at a time from the top of one list to the top of the other, which reverses them:
// A, B, C, D with three flipped leaves A face down and D, C, B face up. Flopping three reverses
// them again and restores the start.
TEST(Stack, FlipAndFlopAreInverses) {
    Stack stock;
    stock.FaceDown = {A, B, C, D};
    stock.FlipCard(3);
    EXPECT_EQ(stock.FaceDown, CardList({A}));
    EXPECT_EQ(stock.FaceUp, CardList({D, C, B}));
    stock.FlopCard(3);
    EXPECT_EQ(stock.FaceDown, CardList({A, B, C, D}));
    EXPECT_TRUE(stock.FaceUp.empty());
    EXPECT_THROW(stock.FlipCard(5), std::out_of_range);
    EXPECT_THROW(stock.FlopCard(1), std::out_of_range);
    // Asking for more cards than there are throws before a card moves, so the stack keeps all
    // four.
    EXPECT_EQ(stock.FaceDown.size(), 4u);
}

TEST(Stack, RotateRecyclesTheWasteInDrawingOrder) {
    Stack waste;
    waste.FaceUp = {A, B, C};
    waste.Rotate();
    EXPECT_EQ(waste.FaceDown, CardList({C, B, A}));  // A on top: drawn first again
    EXPECT_TRUE(waste.FaceUp.empty());
    waste.UnRotate();
    EXPECT_EQ(waste.FaceUp, CardList({A, B, C}));
    EXPECT_TRUE(waste.FaceDown.empty());
}

// With true, the last cards dealt are turned up: one of seven on a plain stack, up to three on a
// DealThree. With false, all stay face down.
TEST(Stack, Deal) {
    Stack column;
    column.Deal(Cards({"2:0", "3:0", "4:0", "5:0", "6:0", "7:0", "8:0"}), true);
    EXPECT_EQ(column.FaceDown.size(), 6u);
    EXPECT_EQ(column.FaceUp, Cards({"8:0"}));
    Stack stock;
    stock.Deal(Cards({"2:0", "3:0"}), false);
    EXPECT_EQ(stock.FaceDown.size(), 2u);
    EXPECT_TRUE(stock.FaceUp.empty());
    Stack none;
    none.Deal({}, true);  // nothing to deal: nothing changes
    EXPECT_EQ(none.Size(), 0);
    Stack::DealThree three;
    three.Deal(Cards({"2:0", "3:0"}), true);  // fewer than one deal: all face up
    EXPECT_EQ(three.FaceUp.size(), 2u);
}

TEST(Stack, SizesAndFlipNeeds) {
    Stack column;
    column.FaceDown = {A, B};
    EXPECT_TRUE(column.NeedsFlip());
    EXPECT_EQ(column.DealSize(), 1);
    column.FaceUp = {C};
    EXPECT_FALSE(column.NeedsFlip());
    EXPECT_EQ(column.ExpandedSize(), 1);

    Stack::DealThree waste;
    waste.FaceDown = {A};
    waste.FaceUp = {B, C};
    // Two cards are up where a deal shows three, and one is left to turn. A plain stack is
    // satisfied with one card up, and with no face-down cards left there is nothing to flip.
    EXPECT_TRUE(waste.NeedsFlip());
    EXPECT_EQ(waste.DealSize(), 3);
    // Three, although only two cards are face up at this point.
    EXPECT_EQ(waste.ExpandedSize(), 3);
    waste.FaceDown.clear();
    EXPECT_FALSE(waste.NeedsFlip());
}

TEST(Stack, RecordsRoundTrip) {
    Deck deck = Deck::GetRandomDeck(3);
    Stack::DealThree waste;
    waste.Uid = "Waste";
    waste.FaceDown = {deck.Cards[0], deck.Cards[1]};
    waste.FaceUp = {deck.Cards[2]};
    auto record = waste.Entity();
    EXPECT_EQ(record->Kind, "DealThree");
    EXPECT_EQ(record->FaceDown, deck.Cards[0].Id() + "," + deck.Cards[1].Id());
    EXPECT_EQ(record->FaceUp, deck.Cards[2].Id());

    auto back = Stack::Deserialize(record, deck);
    // The record's kind picks the class to build, so the deal size is 3 again through the base
    // pointer.
    EXPECT_EQ(back->DealSize(), 3);
    EXPECT_EQ(back->Uid, "Waste");
    EXPECT_EQ(back->FaceDown, waste.FaceDown);
    EXPECT_EQ(back->FaceUp, waste.FaceUp);
    // The stack read back hands out the very record it came from, so saving it updates that row
    // instead of adding another.
    EXPECT_EQ(back->Entity().get(), record.get());  // keeps its stored row

    auto plain = std::make_shared<StackRecord>();
    plain->Kind = "Stack";
    plain->Uid = "Tableau #3";
    // Empty pieces around the commas are skipped here, unlike in a deck's text, where they throw.
    plain->FaceUp = "," + deck.Cards[5].Id() + ",";
    auto column = Stack::Deserialize(plain, deck);
    EXPECT_EQ(column->DealSize(), 1);
    EXPECT_TRUE(column->FaceDown.empty());
    EXPECT_EQ(column->FaceUp, CardList({deck.Cards[5]}));

    Stack empty;
    EXPECT_EQ(empty.Entity()->Kind, "Stack");
    EXPECT_EQ(empty.Entity()->FaceUp, "");
}

// A well-formed card that the deck lacks throws out_of_range; text that is no card throws
// invalid_argument. One good card before it does not help.
TEST(Stack, RecordsWithUnknownCardsThrow) {
    Deck deck = Deck::DeserializeFromString("14:0,13:0");
    auto record = std::make_shared<StackRecord>();
    record->Kind = "Stack";
    record->FaceDown = "14:0,12:0";
    EXPECT_THROW(Stack::Deserialize(record, deck), std::out_of_range);
    record->FaceDown = "14:0,zz";
    EXPECT_THROW(Stack::Deserialize(record, deck), std::invalid_argument);
}

// Only face-up cards count: the deepest is B although A lies below it, and an empty stack has
// neither. A null list is allowed and contains nothing.
TEST(StackExtensions, TopDeepestAndMembership) {
    Stack column;
    EXPECT_FALSE(StackExtensions::GetTopMostFaceUpCard(column));
    EXPECT_FALSE(StackExtensions::GetDeepestFaceUpCard(column));
    column.FaceDown = {A};
    column.FaceUp = {B, C};
    EXPECT_EQ(StackExtensions::GetTopMostFaceUpCard(column), C);
    EXPECT_EQ(StackExtensions::GetDeepestFaceUpCard(column), B);
    Stack other;
    std::vector<Stack*> list = {&other};
    EXPECT_FALSE(StackExtensions::IsIn(column, &list));
    list.push_back(&column);
    EXPECT_TRUE(StackExtensions::IsIn(column, &list));
    EXPECT_FALSE(StackExtensions::IsIn(column, static_cast<std::vector<Stack*>*>(nullptr)));
}

}  // namespace solitaire
