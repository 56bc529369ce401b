#pragma once
#include <cstdint>

#include "cards/Deck.h"
#include "cards/SeedClock.h"
#include "solver/Search.h"

// Winnable deals that are winnable: the engine's winnable-deal generator builds a deal
// backwards from a solved position but leaves the stock's order to chance, so some of its
// deals cannot be won (about one in thirty in draw three). A seed's deal is the generator's
// own deal when the solver finds it a win for the draw mode asked for, and that win replays
// through the engine; otherwise the next candidate of a fixed sequence derived from the
// seed. Every deal keeps the seed it was asked for, so a seed names one deal per draw mode
// on every device.
namespace solitaire::CertifiedDeals {

// Positions the solver may search per candidate. A candidate it cannot decide within them
// is passed over like one that cannot be won.
constexpr uint64_t kPositionBudget = 200'000;
// After this many candidates, the fallback deal (never reached in practice: each candidate
// is won four times in five or more).
constexpr int kMaxCandidates = 64;

struct Certificate {
    Deck deck;             // marked winnable, with the seed asked for
    int candidate = 0;     // 0: the generator's own deal of the seed
    solver::Result proof;  // the search's verdict and steps for the deck
};

// The certified winnable deal of a seed (0: a seed from the clock's millisecond, as the
// engine's generator takes it). Uses the process-wide random generator, as the engine's
// generator does: main thread only.
Certificate Generate(int32_t seed, bool dealThree, const SeedClock& clock = SeedClock::Local());
Deck GenerateDeck(int32_t seed, bool dealThree, const SeedClock& clock = SeedClock::Local());

// The seed that drives the generator for a candidate: the seed itself for candidate 0, then
// a hash of seed and candidate in 1 .. 2^31 - 1.
int32_t CandidateSeed(int32_t seed, int candidate);
// The engine generator's deal for a candidate, carrying `seed`.
Deck CandidateDeck(int32_t seed, int candidate);

// The deal given when no candidate is certified: a fixed deal (the generator's deal of seed
// 1, which the tests prove winnable in both draw modes), carrying `seed`.
Deck FallbackDeck(int32_t seed);

}  // namespace solitaire::CertifiedDeals
