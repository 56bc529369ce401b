#pragma once
#include <cstdint>

namespace solitaire {

// The process-wide seeded random generator.
//
// Algorithm (fixed forever: daily decks and winnable deals depend on it):
//   PCG32, "XSH RR" output, 64-bit state, increment 1442695040888963407.
//   Seed(s): state = 0; step; state += (uint64)(uint32)s; step.
//   step: state = state * 6364136223846793005 + 1442695040888963407 (mod 2^64).
//   Next(): old = state; step; xorshifted = (uint32)(((old >> 18) ^ old) >> 27);
//           rot = old >> 59; return rotr32(xorshifted, rot).
//   Value(): Next() / 4294967295.0, a double in [0, 1] (both ends reachable).
//   Index(n): (uint64)Next() * n >> 32, an integer in [0, n).
//   Range(lo, hi) (floating): lo + (hi - lo) * Value().
// Only integer arithmetic and one correctly rounded IEEE division are used, so the
// sequence is the same with every compiler, standard library and device.
class Random {
public:
    static void Seed(int32_t seed);
    static uint32_t Next();
    static double Value();
    static int Index(int n);                 // 0 when n <= 0
    static double Range(double lo, double hi);
    static int Range(int loInclusive, int hiExclusive);

    // The whole state, so that a caller can look ahead and put it back.
    static uint64_t State();
    static void SetState(uint64_t state);
};

}  // namespace solitaire
