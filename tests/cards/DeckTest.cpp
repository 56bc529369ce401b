/*
 * Deals decks from seeds, writes them as text and reads them back, checking that a seed fixes the
 * order of the cards and that the text keeps cards, seed and winnable mark. A seed of zero is
 * replaced by one from a clock, which the tests control through the replaced time, a stopped clock
 * or the seeded generator. Reading is strict about the card list, where a bad entry throws, but
 * lenient about the suffix, where a bad seed becomes 0.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <stdexcept>

#include "cards/Deck.h"
#include "platform/DateTime.h"
#include "platform/Random.h"

namespace solitaire {

namespace {

// A set drops duplicates, so 52 identifiers from 52 cards prove that no card occurs twice.
std::set<std::string> Ids(const Deck& deck) {
    std::set<std::string> ids;
    for (const Card& c : deck.Cards) ids.insert(c.Id());
    return ids;
}

}  // namespace

TEST(Deck, RandomDeckIsReproducibleAndComplete) {
    Deck a = Deck::GetRandomDeck(12345);
    Deck b = Deck::GetRandomDeck(12345);
    Deck c = Deck::GetRandomDeck(54321);
    EXPECT_EQ(a.Cards, b.Cards);
    EXPECT_NE(a.Cards, c.Cards);
    EXPECT_EQ(a.Cards.size(), 52u);
    EXPECT_EQ(Ids(a).size(), 52u);
    EXPECT_EQ(a.deckSeed, 12345);
    EXPECT_FALSE(a.isWinnable);
}

TEST(Deck, SeedZeroComesFromTheTimeOfDay) {
    // Local 10:23:45.678 (whatever the zone): 678 + 45000 + 2300000.
    std::tm local{};
    // Years count from 1900 and months from 0. The -1 below lets mktime work out daylight saving,
    // so the local hour holds in any zone.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 23;
    local.tm_hour = 10;
    local.tm_min = 23;
    local.tm_sec = 45;
    local.tm_isdst = -1;
    std::time_t t = std::mktime(&local);
    TimePoint now = std::chrono::time_point_cast<Ticks>(std::chrono::system_clock::from_time_t(t)) +
                    std::chrono::milliseconds(678);
    DateTime::SetNowForTesting(now);
    Deck deck = Deck::GetRandomDeck(0);
    // The real time is restored before the checks, so a failing one cannot leave it replaced for
    // later tests.
    DateTime::SetNowForTesting(std::nullopt);
    // The sum is 2,345,678. The hour takes no part, and the seed is stored in the deck in place of
    // the 0, so the same deal can be repeated from it.
    EXPECT_EQ(deck.deckSeed, 678 + 45 * 1000 + 23 * 100000);
    EXPECT_EQ(deck.Cards, Deck::GetRandomDeck(deck.deckSeed).Cards);
}

// The two clock values differ, so the check also shows that the deal uses TimeOfDaySeed and not
// MillisecondSeed.
TEST(Deck, SeedZeroComesFromTheClockItIsHanded) {
    struct StoppedClock : SeedClock {
        int32_t TimeOfDaySeed() const override { return 4242; }
        int32_t MillisecondSeed() const override { return 7; }
    } stopped;
    Deck deck = Deck::GetRandomDeck(0, stopped);
    EXPECT_EQ(deck.deckSeed, 4242);
    EXPECT_EQ(deck.Cards, Deck::GetRandomDeck(4242).Cards);

    // A repeatable run draws its clock seeds from the seeded generator, in the clock's ranges.
    const SeedClock& drawn = SeedClock::FromRandom();
    Random::Seed(99);
    const int32_t timeOfDay = drawn.TimeOfDaySeed(), millisecond = drawn.MillisecondSeed();
    // Seeding again restarts the sequence, so the two seeds must be drawn in the same order as
    // before to match.
    Random::Seed(99);
    EXPECT_EQ(drawn.TimeOfDaySeed(), timeOfDay);
    EXPECT_EQ(drawn.MillisecondSeed(), millisecond);
    EXPECT_GE(timeOfDay, 0);
    // The largest time-of-day seed, at 59:59.999, is 5,900,000 + 59,000 + 999 = 5,959,999.
    EXPECT_LT(timeOfDay, 6'000'000);
    EXPECT_GE(millisecond, 0);
    EXPECT_LT(millisecond, 1000);
}

TEST(Deck, TextRoundTrips) {
    Deck deck = Deck::GetRandomDeck(99);
    deck.isWinnable = true;
    std::string text = deck.SerializeToString();
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_NE(text.find(";winnable[99]"), std::string::npos);
    Deck back = Deck::DeserializeFromString(text);
    EXPECT_EQ(back.Cards, deck.Cards);
    EXPECT_TRUE(back.isWinnable);
    EXPECT_EQ(back.deckSeed, 99);
    EXPECT_NE(Deck::GetRandomDeck(5).SerializeToString().rfind(";random[5]"), std::string::npos);
}

// The deck is winnable only when "winnable" is followed by an opening bracket, even if the seed is
// unreadable. The seed is the whole text between the first pair of brackets, with at most one
// sign; without a closing bracket, or when it overflows, it is 0. So "[7]x[9]" gives 7.
TEST(Deck, SuffixesAreReadLeniently) {
    const struct {
        const char* suffix;
        bool winnable;
        int seed;
    } cases[] = {
        {";winnable[77]", true, 77}, {";winnable", false, 0},     {";winnable[", true, 0},
        {";random[abc]", false, 0},  {";random[-12]", false, -12}, {";winnable[99999999999]", true, 0},
        {";random[5", false, 0},     {";[8]", false, 8},          {"", false, 0},
        {";random[+5]", false, 5},   {";winnable[+-5]", true, 0}, {";random[--5]", false, 0},
        {";random[+]", false, 0},    {";random[]", false, 0},     {";winnable[7]x[9]", true, 7},
    };
    for (const auto& c : cases) {
        Deck deck = Deck::DeserializeFromString(std::string("14:0,13:0") + c.suffix);
        EXPECT_EQ(deck.Cards.size(), 2u) << c.suffix;
        EXPECT_EQ(deck.isWinnable, c.winnable) << c.suffix;
        EXPECT_EQ(deck.deckSeed, c.seed) << c.suffix;
    }
}

// Every piece between commas must be a card, so a doubled, leading or trailing comma throws, and
// so does an empty list, with or without a suffix.
TEST(Deck, MalformedCardListsThrow) {
    for (const char* bad : {"14:0,,13:0", "14:0,13:0,", "", ";winnable[3]", "14:0,x;random[1]", ",14:0"})
        EXPECT_THROW(Deck::DeserializeFromString(bad), std::invalid_argument) << bad;
}

TEST(Deck, IndexerFindsOnlyTheDecksCards) {
    Deck deck = Deck::DeserializeFromString("14:0,13:0");
    EXPECT_EQ(deck["14:0"], Card(Suit::Spades, Denomination::Ace));
    EXPECT_THROW(deck["12:0"], std::out_of_range);
    // This parses to the ace's numbers but its text differs from "14:0", so it counts as a card
    // not in the deck, while text that is no identifier throws invalid_argument.
    EXPECT_THROW(deck["014:0"], std::out_of_range);
    EXPECT_THROW(deck["nonsense"], std::invalid_argument);
    EXPECT_TRUE(deck.Contains(Card(Suit::Spades, Denomination::King)));
    EXPECT_FALSE(deck.Contains(Card(Suit::Hearts, Denomination::King)));
}

}  // namespace solitaire
