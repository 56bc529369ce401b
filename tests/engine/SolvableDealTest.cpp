/*
 * Verifies decks that are generated to be winnable. A seed must always give the same complete
 * deck, and an arranged game turned into a deck must deal back to the same layout. That round trip
 * works only if the conversion lists cards in dealing order, so several tests compare piles or
 * decks card by card.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestTable.h"
#include "platform/DateTime.h"

namespace solitaire {

using namespace TestTable;

TEST(SolvableDeal, SameSeedSameDeckAndComplete) {
    // The seeds include a negative one, which must also appear unchanged, sign included, in the
    // serialized text.
    for (int seed : {1, 2, 77, 20261223, -5}) {
        Deck a = Solitaire::GenerateSolvableDeck(seed);
        Deck b = Solitaire::GenerateSolvableDeck(seed);
        EXPECT_EQ(a.Cards, b.Cards) << seed;
        std::set<std::string> ids;
        for (const Card& c : a.Cards) ids.insert(c.Id());
        // The set drops repeated ids, so 52 here together with 52 cards below means no card is
        // doubled or absent.
        EXPECT_EQ(ids.size(), 52u) << seed;
        EXPECT_EQ(a.Cards.size(), 52u) << seed;
        EXPECT_TRUE(a.isWinnable);
        EXPECT_EQ(a.deckSeed, seed);
        std::string text = a.SerializeToString();
        EXPECT_EQ(text.substr(text.find(';')), ";winnable[" + std::to_string(seed) + "]");
    }
    EXPECT_NE(Solitaire::GenerateSolvableDeck(1).Cards, Solitaire::GenerateSolvableDeck(2).Cards);
}

TEST(SolvableDeal, DealsBackTheArrangedLayout) {
    auto arranged = Solitaire::GenerateSolvableGame(31);
    EXPECT_TRUE(arranged->WatchOnly());
    EXPECT_TRUE(arranged->DeckIsWinnable);
    // The columns hold 1 + 2 + ... + 7 = 28 cards, which leaves 24 for the stock.
    EXPECT_EQ(arranged->Waste->FaceDown.size(), 24u);
    auto deck = std::make_shared<const Deck>(arranged->ConvertGameToDeck());
    Solitaire dealt(deck);
    dealt.DealCards();
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(dealt.Tableau[i]->FaceUp, arranged->Tableau[i]->FaceUp) << i;
        EXPECT_EQ(dealt.Tableau[i]->FaceDown, arranged->Tableau[i]->FaceDown) << i;
    }
    EXPECT_EQ(dealt.Waste->FaceDown, arranged->Waste->FaceDown);
    EXPECT_EQ(dealt.DeckSeed, 31);
    EXPECT_TRUE(dealt.DeckIsWinnable);
    // The rule-built columns hold a face-up card that came off a solved position.
    for (auto& f : arranged->Foundations) EXPECT_EQ(f->Size(), 0);
}

// A deck that was not generated as winnable must not gain that mark by passing through a game.
TEST(SolvableDeal, ConvertingAFreshDealGivesItsDeck) {
    auto deck = std::make_shared<const Deck>(Deck::GetRandomDeck(8));
    Solitaire game(deck);
    game.DealCards();
    Deck back = game.ConvertGameToDeck();
    EXPECT_EQ(back.Cards, deck->Cards);
    EXPECT_EQ(back.deckSeed, 8);
    EXPECT_FALSE(back.isWinnable);
}

TEST(SolvableDeal, SeedZeroTakesTheMillisecond) {
    // The clock is frozen at 321 milliseconds, so the seed chosen for 0 is known in advance.
    DateTime::SetNowForTesting(DateTime::FromUtc(2026, 12, 23, 4, 5, 6) + std::chrono::milliseconds(321));
    Deck deck = Solitaire::GenerateSolvableDeck(0);
    // Gives the clock back before the checks, so that later tests do not run at the frozen time.
    DateTime::SetNowForTesting(std::nullopt);
    EXPECT_EQ(deck.deckSeed, 321);
    EXPECT_EQ(deck.Cards, Solitaire::GenerateSolvableDeck(321).Cards);
}

TEST(SolvableDeal, IsPinned) {
    // The winnable deck of a seed must not change between versions: daily challenges use it.
    Deck deck = Solitaire::GenerateSolvableDeck(20261223);
    // The full text is compared, so any change to the random sequence, or to the order in which
    // the generator uses it, shows up here.
    std::string text = deck.SerializeToString();
    EXPECT_EQ(text, 
              "3:2,4:2,13:1,13:3,5:2,11:1,6:2,13:0,12:1,10:0,14:3,9:0,10:1,8:0,11:0,6:1,7:0,7:1,3:3,8:1,2:3,14:0,14:1,2:1,7:3,3:0,3:1,4:1,11:3,13:2,10:2,10:3,6:0,9:2,7:2,11:2,4:3,4:0,5:3,5:0,14:2,8:3,9:3,6:3,5:1,12:0,8:2,2:2,2:0,12:3,12:2,9:1;winnable[20261223]");
}

}  // namespace solitaire
