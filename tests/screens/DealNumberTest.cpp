// The number a player types to name a winnable deal, and how the screens name the deal played.
#include "screens/DealNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace solitaire {

namespace {

using screens::DealCaption;
using screens::ParseDealNumber;

TEST(DealNumberTest, TakesTheWholeNumbersFromOneToTheLargestSeed) {
    struct Case {
        const char* typed;
        std::optional<int32_t> number;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"0", std::nullopt},
        {"0000", std::nullopt},
        {"1", 1},
        {"0042", 42},  // leading zeros name the same deal
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"4294967297", std::nullopt},       // would wrap to 1 in 32 bits
        {"99999999999999999999", std::nullopt},  // past 64 bits
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDealNumber(c.typed), c.number) << '"' << c.typed << '"';
}

TEST(DealNumberTest, NamesWinnableDealsByNumberAndDailyChallengesByDate) {
    const Deck winnable({}, true, 123456789);
    const Deck random({}, false, 4242);
    struct Case {
        const Deck& deck;
        GameType type;
        const char* playingDaily;
        const char* caption;
    };
    const Case cases[] = {
        {winnable, GameType::Winnable, "", "Deal #123456789"},
        {winnable, GameType::Random, "", "Deal #123456789"},  // a replayed winnable deal stays one
        {random, GameType::Random, "", ""},  // a random deal's seed is no number to type back
        {Deck({}, true, 0), GameType::Winnable, "", ""},   // a seed no keypad takes
        {Deck({}, true, -7), GameType::Winnable, "", ""},
        {Deck({}, true, 2027064), GameType::DailyChallenge, "03/05/27", "Daily challenge of March 5, 2027"},
        {Deck({}, true, 2026365), GameType::DailyChallenge, "12/31/26", "Daily challenge of December 31, 2026"},
        {Deck({}, true, 2027064), GameType::DailyChallenge, "", "Daily challenge"},
        {Deck({}, true, 2027064), GameType::DailyChallenge, "02/30/27", "Daily challenge"},
        {Deck({}, true, 2027064), GameType::DailyChallenge, "3/5/27", "Daily challenge"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DealCaption(c.deck, c.type, c.playingDaily), c.caption) << c.playingDaily << " " << c.deck.deckSeed;
}

}  // namespace

}  // namespace solitaire
