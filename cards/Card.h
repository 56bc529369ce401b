#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace solitaire {

enum class Suit : int32_t { Spades = 0, Hearts = 1, Diamonds = 2, Clubs = 3 };

// The ace carries the highest number but starts a foundation: NextForFoundation knows that.
enum class Denomination : int32_t {
    Two = 2, Three = 3, Four = 4, Five = 5, Six = 6, Seven = 7, Eight = 8,
    Nine = 9, Ten = 10, Jack = 11, Queen = 12, King = 13, Ace = 14
};

const char* ToString(Suit suit);                 // member name, or nullptr when out of range
const char* ToString(Denomination denomination);  // member name, or nullptr when out of range

// A playing card: a small value. Equality is by value; a deck holds each card once, so
// within one game equality and identity coincide.
struct Card {
    solitaire::Suit Suit = solitaire::Suit::Spades;
    solitaire::Denomination Denomination = solitaire::Denomination::Ace;

    constexpr Card() = default;
    constexpr Card(solitaire::Suit suit, solitaire::Denomination denomination) : Suit(suit), Denomination(denomination) {}

    // "14:0" is the ace of spades: denomination number, ":", suit number.
    std::string Id() const;
    // The inverse of Id. Values outside the enumerations are kept; a text without ":" or
    // with a part that is not a decimal integer throws std::invalid_argument.
    static Card FromId(std::string_view id);

    // The next card of this suit's foundation: ace -> two -> ... -> king -> none.
    std::optional<Card> NextForFoundation() const;

    bool IsRed() const { return Suit == solitaire::Suit::Hearts || Suit == solitaire::Suit::Diamonds; }
    int Rank() const { return static_cast<int>(Denomination); }

    // The tableau rule for a card onto a column's top card: one rank lower and the other
    // colour. A king goes onto no card, only into an empty column; and as the ace is 14,
    // nothing goes onto an ace.
    bool CanBuildOn(const Card& top) const {
        return Denomination != solitaire::Denomination::King && top.Rank() == Rank() + 1 && top.IsRed() != IsRed();
    }

    // "(Ace of Spades)"; numbers stand in for values outside the enumerations.
    std::string ToString() const;

    size_t Hash() const {
        return static_cast<size_t>(static_cast<int64_t>(Denomination) * 11 + static_cast<int64_t>(Suit) * 13);
    }

    friend constexpr bool operator==(const Card& a, const Card& b) {
        return a.Suit == b.Suit && a.Denomination == b.Denomination;
    }
};

}  // namespace solitaire

template <>
struct std::hash<solitaire::Card> {
    size_t operator()(const solitaire::Card& c) const noexcept { return c.Hash(); }
};
