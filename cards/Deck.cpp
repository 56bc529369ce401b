/*
 * Builds decks and turns them into text and back. The constructor, which shuffled and parsed decks
 * both go through, records the held cards in a bit mask, so that lookups by card or by id need no
 * scan for ordinary cards. Parsing keeps whatever cards the text names; only RequireFullDeck, and
 * IsFullDeckText on top of it, insist on the 52 different cards of a real deck.
 */
#include "cards/Deck.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/Random.h"

namespace solitaire {

namespace {

// Each suit gets 16 bits, so the bits run from 2 (two of spades) to 62 (ace of clubs, 3 * 16 + 14)
// and fit one 64-bit mask. When the result is false, bit is left unset and must not be read.
bool InRange(const Card& c, int& bit) {
    int s = static_cast<int>(c.Suit), d = static_cast<int>(c.Denomination);
    if (s < 0 || s > 3 || d < 2 || d > 14) return false;
    bit = s * 16 + d;
    return true;
}

}  // namespace

Deck::Deck(std::vector<Card> cards, bool winnable, int32_t seed)
    : Cards(std::move(cards)), isWinnable(winnable), deckSeed(seed) {
    for (const Card& c : Cards) {
        int bit;
        if (InRange(c, bit))
            present_ |= uint64_t(1) << bit;
        else
            hasOddCards_ = true;
    }
}

bool Deck::Contains(const Card& card) const {
    int bit;
    if (InRange(card, bit)) return (present_ >> bit) & 1;
    return hasOddCards_ && std::find(Cards.begin(), Cards.end(), card) != Cards.end();
}

Card Deck::operator[](std::string_view id) const {
    Card card = Card::FromId(id);
    // The id must also be spelled exactly as Id() writes it, even when it parses to a card the
    // deck holds.
    if (!Contains(card) || card.Id() != id)
        throw std::out_of_range("The deck holds no card \"" + std::string(id) + "\"");
    return card;
}

std::vector<Card> Deck::CanonicalCards() {
    std::vector<Card> cards;
    cards.reserve(52);
    // GetRandomDeck pairs its draws with this order, so changing it would change the deck that
    // every seed gives.
    for (int s = 0; s <= 3; ++s)
        for (int d = 2; d <= 14; ++d) cards.emplace_back(static_cast<Suit>(s), static_cast<Denomination>(d));
    return cards;
}

// One draw of Random::Value() (a double in [0, 1]) per card in canonical order, then a stable
// sort by the drawn values: equal values keep the canonical order.
Deck Deck::GetRandomDeck(int32_t seed, const SeedClock& clock) {
    // Seed 0 asks for one from the clock; that value, not the 0, is stored in the deck.
    if (seed == 0) seed = clock.TimeOfDaySeed();
    Random::Seed(seed);
    struct Keyed {
        double key;
        int position;
        Card card;
    };
    Keyed keyed[52];
    std::vector<Card> canonical = CanonicalCards();
    for (int i = 0; i < 52; ++i) keyed[i] = {Random::Value(), i, canonical[i]};
    // Stable: equal values keep their canonical order (the position breaks the tie).
    std::sort(keyed, keyed + 52, [](const Keyed& a, const Keyed& b) {
        return a.key < b.key || (a.key == b.key && a.position < b.position);
    });
    for (int i = 0; i < 52; ++i) canonical[i] = keyed[i].card;
    return Deck(std::move(canonical), false, seed);
}

std::string Deck::SerializeToString() const {
    std::string out;
    // Five characters cover a card such as "14:0" and its comma; the ending takes at most 22, as
    // in ";winnable[-2147483648]".
    out.reserve(Cards.size() * 5 + 24);
    char buffer[16];
    for (size_t i = 0; i < Cards.size(); ++i) {
        if (i) out += ',';
        auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int>(Cards[i].Denomination));
        out.append(buffer, r.ptr);
        out += ':';
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int>(Cards[i].Suit));
        out.append(buffer, r.ptr);
    }
    out += ';';
    out += isWinnable ? "winnable" : "random";
    out += '[';
    out += std::to_string(deckSeed);
    out += ']';
    return out;
}

Deck Deck::DeserializeFromString(std::string_view data) {
    std::string_view list = data;
    bool winnable = false;
    int32_t seed = 0;
    size_t semicolon = data.find(';');
    // Without a semicolon the whole text is the card list, and the deck counts as random with seed
    // 0.
    if (semicolon != std::string_view::npos && semicolon != 0) {
        list = data.substr(0, semicolon);
        std::string_view rest = data.substr(semicolon + 1);
        size_t open = rest.find('[');
        if (open != std::string_view::npos) {
            winnable = rest.substr(0, open) == "winnable";
            size_t close = rest.find(']', open + 1);
            if (close != std::string_view::npos) {
                std::string_view number = rest.substr(open + 1, close - open - 1);
                int32_t value = 0;
                const char* first = number.data();
                const char* last = number.data() + number.size();
                // One optional sign: "+" is skipped by hand, so "+-5" must not slip through.
                if (first != last && *first == '+') {
                    ++first;
                    if (first != last && *first == '-') first = last;
                }
                auto [ptr, ec] = std::from_chars(first, last, value);
                // A number that overflows, is empty or has trailing characters, such as "12x",
                // leaves the seed at 0 instead of failing.
                if (ec == std::errc() && ptr == last && first != ptr) seed = value;
            }
        }
    }
    std::vector<Card> cards;
    cards.reserve(52);
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        std::string_view piece = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // An empty piece, from an empty text or a trailing comma, has no ":" and so makes FromId
        // throw.
        cards.push_back(Card::FromId(piece));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return Deck(std::move(cards), winnable, seed);
}

namespace {
// Bit of a card of the standard 52, or -1 for anything else.
int CardBit(const Card& card) {
    int suit = static_cast<int>(card.Suit), rank = static_cast<int>(card.Denomination);
    if (suit < 0 || suit > 3 || rank < 2 || rank > 14) return -1;
    // Packed without gaps, 0 to 51, unlike the layout of present_: the ace of clubs is 3 * 13 + 12
    // = 51 here.
    return suit * 13 + (rank - 2);
}
}  // namespace

void Deck::RequireFullDeck(const std::vector<Card>& cards, const std::string& what) {
    // With exactly 52 cards, all of them standard and none repeated, no card can be missing, so
    // that needs no check of its own.
    if (cards.size() != 52)
        throw std::invalid_argument(what + " holds " + std::to_string(cards.size()) + " cards, not the 52 of a deck");
    uint64_t seen = 0;
    for (const Card& card : cards) {
        int bit = CardBit(card);
        if (bit < 0) throw std::invalid_argument(what + " holds the card " + card.Id() + ", which no deck has");
        if (seen & (uint64_t(1) << bit)) throw std::invalid_argument(what + " holds the card " + card.Id() + " twice");
        seen |= uint64_t(1) << bit;
    }
}

bool Deck::IsFullDeckText(std::string_view data) {
    try {
        RequireFullDeck(DeserializeFromString(data).Cards, "The deck");
        // Only the cards decide: a malformed ending after the semicolon still passes.
        return true;
    } catch (const std::logic_error&) {
        return false;
    }
}

}  // namespace solitaire
