/*
 * Checks how a card skin picks a face: the suit chooses one of four lists of 13 names, and the
 * denomination minus two is the index, so an Ace (14) gives entry 12.
 */
#include "screens/CustomizationManager.h"

#include <gtest/gtest.h>

namespace solitaire {

using screens::CardSkin;

TEST(CustomizationTest, CardSkinGivesTheFaceOfItsSuitAtDenominationMinusTwo) {
    CardSkin skin;
    for (int i = 0; i < 13; ++i) {
        skin.spadesCards[size_t(i)] = "S" + std::to_string(i);
        skin.heartsCards[size_t(i)] = "H" + std::to_string(i);
        skin.diamondsCards[size_t(i)] = "D" + std::to_string(i);
        skin.clubsCards[size_t(i)] = "C" + std::to_string(i);
    }
    EXPECT_EQ(skin.GetSpriteForCard(Card(Suit::Spades, Denomination::Two)), "S0");
    EXPECT_EQ(skin.GetSpriteForCard(Card(Suit::Hearts, Denomination::Ace)), "H12");
    EXPECT_EQ(skin.GetSpriteForCard(Card(Suit::Diamonds, Denomination::Queen)), "D10");
    EXPECT_EQ(skin.GetSpriteForCard(Card(Suit::Clubs, Denomination::King)), "C11");
    // These casts make values just outside the valid suits and the range 2 to 14. They must yield
    // no sprite, not an index beyond the list.
    EXPECT_EQ(skin.GetSpriteForCard(Card(static_cast<Suit>(4), Denomination::Two)), std::nullopt);
    EXPECT_EQ(skin.GetSpriteForCard(Card(Suit::Spades, static_cast<Denomination>(1))), std::nullopt);
    EXPECT_EQ(skin.GetSpriteForCard(Card(Suit::Spades, static_cast<Denomination>(15))), std::nullopt);
}

}  // namespace solitaire
