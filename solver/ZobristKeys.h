#pragma once
#include <cstdint>

#include "solver/SolverCards.h"

// Random 64-bit keys for hashing positions, fixed at compile time (splitmix64 from a fixed
// seed), so a position has the same key on every device and in every thread.
namespace solitaire::solver {

constexpr int kColumnCapacity = 52;
constexpr int kTalonCapacity = 52;
constexpr int kRecycleKeyCount = 8;

struct ZobristKeys {
    uint64_t columnCard[kCardCount][kColumnCapacity];  // a card at a height in a column
    uint64_t columnDown[kColumnCapacity + 1];           // a column's number of face-down cards
    uint64_t talonCard[kCardCount];                     // a card still in the stock and waste
    uint64_t pointer[kTalonCapacity + 2];               // waste size; the last entry: "any of the cycle"
    uint64_t recycles[kRecycleKeyCount];                // recycles left, when they are limited
};

constexpr uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A column's key enters the position's key through this, so that the position's key does not
// depend on the order of the columns, yet two tableaux holding the same cards at the same
// heights in other columns differ.
constexpr uint64_t MixColumn(uint64_t key) {
    uint64_t state = key;
    return SplitMix(state);
}

constexpr ZobristKeys MakeZobristKeys() {
    ZobristKeys keys{};
    uint64_t state = 0x5EED0F50117A12Eull;
    for (auto& card : keys.columnCard)
        for (uint64_t& key : card) key = SplitMix(state);
    for (uint64_t& key : keys.columnDown) key = SplitMix(state);
    for (uint64_t& key : keys.talonCard) key = SplitMix(state);
    for (uint64_t& key : keys.pointer) key = SplitMix(state);
    for (uint64_t& key : keys.recycles) key = SplitMix(state);
    return keys;
}

inline constexpr ZobristKeys kZobrist = MakeZobristKeys();

}  // namespace solitaire::solver
