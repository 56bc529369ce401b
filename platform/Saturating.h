#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

// Counters read back from the settings file or the database hold whatever a damaged or edited
// file gives them: stepping them saturates at the ends of int instead of overflowing.
namespace solitaire::Saturating {
constexpr int Clamp(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
constexpr int Add(int a, int b) { return Clamp(int64_t(a) + int64_t(b)); }
constexpr int Increment(int value) { return Add(value, 1); }
}  // namespace solitaire::Saturating
