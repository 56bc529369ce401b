/*
 * Formats the counters' numbers as padded text, widening to long long so that negating is defined
 * for every int.
 */
#include "table/SessionTexts.h"

#include <cstdlib>
#include <fmt/format.h>

namespace solitaire::SessionTexts {

std::string Score(int score) {
    long long v = score;  // the magnitude of INT_MIN does not fit an int
    // Padding -52 directly would count the sign as a digit and give -00052.
    return v < 0 ? fmt::format("-{:06d}", -v) : fmt::format("{:06d}", v);
}

std::string Time(int seconds) {
    long long s = seconds;
    long long minutes = s / 60, rest = s % 60;
    auto part = [](long long v) { return v < 0 ? fmt::format("-{:02d}", -v) : fmt::format("{:02d}", v); };
    return part(minutes) + ":" + part(rest);
}

std::string Moves(int moves) { return fmt::format("{}", moves); }

}  // namespace solitaire::SessionTexts
