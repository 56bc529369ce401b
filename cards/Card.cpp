/*
 * Converts cards to and from text and finds the next card of a foundation. Id and FromId form a
 * numeric round trip that also keeps values outside the enumerations, while ToString is for
 * reading and falls back to numbers where a name is missing.
 */
#include "cards/Card.h"

#include <charconv>
#include <stdexcept>

namespace solitaire {

namespace {

const char* const kSuitNames[] = {"Spades", "Hearts", "Diamonds", "Clubs"};
// In order of number from two to ace, so the index is the number minus 2: the ace, 14, is at 12.
const char* const kDenominationNames[] = {"Two", "Three", "Four", "Five", "Six", "Seven", "Eight",
                                          "Nine", "Ten", "Jack", "Queen", "King", "Ace"};

// A whole decimal integer with an optional sign, nothing else (no spaces, no empty text).
bool ParseInt(std::string_view text, int32_t& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars takes a minus but no plus, so the plus is skipped here; a lone "+" and "+-5"
    // are refused.
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-') return false;
    }
    auto [ptr, ec] = std::from_chars(first, last, out);
    // Text left over, as in "14x", fails, and so does a number too large for 32 bits.
    return ec == std::errc() && ptr == last;
}

}  // namespace

const char* ToString(Suit suit) {
    int v = static_cast<int>(suit);
    return v >= 0 && v <= 3 ? kSuitNames[v] : nullptr;
}

const char* ToString(Denomination denomination) {
    int v = static_cast<int>(denomination);
    return v >= 2 && v <= 14 ? kDenominationNames[v - 2] : nullptr;
}

std::string Card::Id() const {
    return std::to_string(static_cast<int>(Denomination)) + ":" + std::to_string(static_cast<int>(Suit));
}

Card Card::FromId(std::string_view id) {
    // Splits at the first colon; in "14:0:1" the second part is "0:1", which then fails to parse.
    size_t colon = id.find(':');
    if (colon == std::string_view::npos)
        throw std::invalid_argument("Malformed card identifier (no ':'): \"" + std::string(id) + "\"");
    int32_t denomination = 0, suit = 0;
    if (!ParseInt(id.substr(0, colon), denomination) || !ParseInt(id.substr(colon + 1), suit))
        throw std::invalid_argument("Malformed card identifier: \"" + std::string(id) + "\"");
    // No range check: "99:7" gives a card that has no names but still returns the same Id.
    return Card(static_cast<solitaire::Suit>(suit), static_cast<solitaire::Denomination>(denomination));
}

std::optional<Card> Card::NextForFoundation() const {
    if (Denomination == solitaire::Denomination::Ace) return Card(Suit, solitaire::Denomination::Two);
    int v = static_cast<int>(Denomination);
    // Queen (12) leads to king (13); the king and numbers outside the enumeration have no
    // successor.
    if (v >= 2 && v < 13) return Card(Suit, static_cast<solitaire::Denomination>(v + 1));
    return std::nullopt;
}

std::string Card::ToString() const {
    const char* d = solitaire::ToString(Denomination);
    const char* s = solitaire::ToString(Suit);
    return "(" + (d ? std::string(d) : std::to_string(static_cast<int>(Denomination))) + " of " +
           (s ? std::string(s) : std::to_string(static_cast<int>(Suit))) + ")";
}

}  // namespace solitaire
