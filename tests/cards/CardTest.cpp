#include <gtest/gtest.h>

#include <stdexcept>

#include "cards/Card.h"

namespace solitaire {

TEST(Card, IdentifierRoundTrips) {
    const struct {
        Card card;
        const char* id;
    } cases[] = {
        {{Suit::Spades, Denomination::Ace}, "14:0"},
        {{Suit::Diamonds, Denomination::Ten}, "10:2"},
        {{Suit::Clubs, Denomination::Two}, "2:3"},
        {{Suit::Hearts, Denomination::King}, "13:1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.card.Id(), c.id);
        EXPECT_EQ(Card::FromId(c.id), c.card) << c.id;
    }
}

TEST(Card, FromIdKeepsValuesOutsideTheEnumerations) {
    Card odd = Card::FromId("99:7");
    EXPECT_EQ(static_cast<int>(odd.Denomination), 99);
    EXPECT_EQ(static_cast<int>(odd.Suit), 7);
    EXPECT_EQ(odd.ToString(), "(99 of 7)");
}

TEST(Card, MalformedIdentifiersThrow) {
    for (const char* bad : {"", "14", "14:", ":0", "a:0", "14:x", "14:0:1", " 14:0", "14 :0", "1.5:0", "99999999999:0"})
        EXPECT_THROW(Card::FromId(bad), std::invalid_argument) << '"' << bad << '"';
}

TEST(Card, NextForFoundationRunsAceToKing) {
    EXPECT_EQ(Card(Suit::Hearts, Denomination::Ace).NextForFoundation(), Card(Suit::Hearts, Denomination::Two));
    EXPECT_EQ(Card(Suit::Hearts, Denomination::Queen).NextForFoundation(), Card(Suit::Hearts, Denomination::King));
    EXPECT_EQ(Card(Suit::Clubs, Denomination::King).NextForFoundation(), std::nullopt);
}

TEST(Card, TextFormHashAndColour) {
    Card aceOfSpades(Suit::Spades, Denomination::Ace);
    EXPECT_EQ(aceOfSpades.ToString(), "(Ace of Spades)");
    EXPECT_EQ(aceOfSpades.Hash(), 154u);
    EXPECT_EQ(std::hash<Card>()(Card(Suit::Clubs, Denomination::Two)), 2u * 11 + 3 * 13);
    EXPECT_FALSE(aceOfSpades.IsRed());
    EXPECT_TRUE(Card(Suit::Diamonds, Denomination::Two).IsRed());
    EXPECT_TRUE(Card(Suit::Hearts, Denomination::Two).IsRed());
    EXPECT_FALSE(Card(Suit::Clubs, Denomination::Two).IsRed());
}

TEST(Card, TableauRuleIsOneLowerAndTheOtherColour) {
    const struct {
        const char* card;
        const char* top;
        bool builds;
    } cases[] = {
        {"12:1", "13:0", true},   // red queen onto a black king
        {"12:1", "13:2", false},  // onto a red king
        {"6:3", "7:2", true},     // black six onto a red seven
        {"6:1", "7:2", false},    // red six onto a red seven
        {"6:0", "7:3", false},    // black six onto a black seven
        {"5:1", "7:0", false},    // two lower
        {"7:1", "7:0", false},    // the same rank
        {"14:1", "2:0", false},   // the ace is 14: never onto a two
        {"13:1", "14:0", false},  // a king onto no card, not even an ace of the other colour
        {"2:2", "3:3", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Card::FromId(c.card).CanBuildOn(Card::FromId(c.top)), c.builds) << c.card << " on " << c.top;
}

}  // namespace solitaire
