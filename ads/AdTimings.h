#pragma once
#include <string>

namespace solitaire::ads {

// The bounds every advertising timing is held to, whether it comes from the build's
// configuration, from remote configuration or from a headless script. A value outside is
// refused: a zero retry delay would load an advertisement every frame, a countdown of years
// would block the table for good.
struct TimingRange {
    double min;
    double max;
    const char* unit = "seconds";
    bool Holds(double value) const { return value >= min && value <= max; }  // false for NaN
    std::string Text() const;  // "between 1 and 3600 seconds"
};

namespace Timings {
inline constexpr TimingRange RetryDelay{1, 3600};        // after a failed load
inline constexpr TimingRange PrefetchDelay{0, 3600};     // of the first load
inline constexpr TimingRange FrequencyCap{0, 86400};     // between two shows
// Consecutive failed loads double the retry delay up to this (or the configured delay when
// it is longer): a load that keeps failing costs little, whatever the configuration says.
inline constexpr double RetryBackoffCapSeconds = 300;
// The stand-in SDK.
inline constexpr TimingRange StandInInitialize{0, 60};
inline constexpr TimingRange StandInLoad{0, 60};
inline constexpr TimingRange StandInPresent{0, 60};
inline constexpr TimingRange StandInCloseAfter{0, 120};  // whole seconds
inline constexpr TimingRange StandInRefresh{1, 3600};
}  // namespace Timings

// The delay of the retry after `failures` consecutive failed loads (1 for the first).
double RetryDelayAfter(double configured, int failures);

}  // namespace solitaire::ads
