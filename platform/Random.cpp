/*
 * Produces random numbers from one process-wide 64-bit state. Every draw goes through Next, which
 * advances that state once, so results depend on the order and number of draws.
 */
#include "platform/Random.h"

namespace solitaire {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;
uint64_t state = 0x853c49e6748fea9bULL;

void Step() { state = state * kMultiplier + kIncrement; }
}

void Random::Seed(int32_t seed) {
    state = 0;
    Step();
    // Going through uint32_t avoids sign extension: seed -1 adds 4294967295.
    state += uint64_t(uint32_t(seed));
    Step();
}

uint32_t Random::Next() {
    uint64_t old = state;
    Step();
    auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = uint32_t(old >> 59u);
    // The mask matters when rot is 0: a shift by 32 would be undefined, and this makes it 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Random::Value() { return double(Next()) / 4294967295.0; }

int Random::Index(int n) {
    if (n <= 0) return 0;
    // Scales instead of taking a remainder: for n = 10, a draw of 2147483648 gives 5.
    return int((uint64_t(Next()) * uint64_t(n)) >> 32);
}

double Random::Range(double lo, double hi) { return lo + (hi - lo) * Value(); }

int Random::Range(int loInclusive, int hiExclusive) {
    // An empty range returns without using up a draw.
    if (hiExclusive <= loInclusive) return loInclusive;
    return loInclusive + Index(hiExclusive - loInclusive);
}

uint64_t Random::State() { return state; }
void Random::SetState(uint64_t s) { state = s; }

}  // namespace solitaire
