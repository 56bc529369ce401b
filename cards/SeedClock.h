#pragma once
#include <cstdint>

namespace solitaire {

// Where the seed of a deal asked for with seed 0 comes from. A game deals on the device's
// clock; a repeatable run hands in the seeded random generator instead, in the same ranges,
// so that its first deal is the same every time.
class SeedClock {
public:
    virtual ~SeedClock() = default;
    // milliseconds + 1000 x seconds + 100000 x minutes of the local time of day: 0 to 5959999.
    virtual int32_t TimeOfDaySeed() const = 0;
    // The millisecond of the current second: 0 to 999.
    virtual int32_t MillisecondSeed() const = 0;
    // A seed of the whole positive range, 1 to 2^31 - 1, for a new deal that should come back
    // about once in two billion deals rather than once in a thousand: from the system's entropy
    // (mixed from the clock where the system has none).
    virtual int32_t WholeRangeSeed() const;

    // The device's clock (DateTime::Now, local time).
    static const SeedClock& Local();
    // The process-wide seeded random generator.
    static const SeedClock& FromRandom();
};

}  // namespace solitaire
