/*
 * Supplies the seeds of new deals through one interface with two sources. LocalClock reads the
 * device's time and inherits the entropy-based WholeRangeSeed, while RandomClock takes all three
 * seeds from the shared Random, so a call there also advances that generator.
 */
#include "cards/SeedClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <limits>
#include <random>

#include "platform/DateTime.h"
#include "platform/Random.h"

namespace solitaire {

namespace {

int64_t MillisecondsNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(DateTime::Now().time_since_epoch()).count();
}

class LocalClock : public SeedClock {
public:
    int32_t TimeOfDaySeed() const override {
        int64_t totalMs = MillisecondsNow();
        std::time_t seconds = static_cast<std::time_t>(totalMs / 1000);
        std::tm local{};
        localtime_r(&seconds, &local);
        // The second modulo keeps the result in 0 to 999 even for a negative time: -1 gives 999.
        int ms = static_cast<int>(((totalMs % 1000) + 1000) % 1000);
        // A leap second (tm_sec 60) is held at 59, which keeps the maximum at 5959999. 12 minutes,
        // 34 seconds and 567 ms give 1234567.
        return ms + 1000 * std::min(local.tm_sec, 59) + 100000 * local.tm_min;
    }
    int32_t MillisecondSeed() const override { return static_cast<int32_t>(((MillisecondsNow() % 1000) + 1000) % 1000); }
};

class RandomClock : public SeedClock {
public:
    int32_t TimeOfDaySeed() const override { return Random::Index(6'000'000); }
    int32_t MillisecondSeed() const override { return Random::Index(1000); }
    int32_t WholeRangeSeed() const override { return 1 + Random::Index(std::numeric_limits<int32_t>::max()); }
};

// 32 random bits from the system; the clock mixed through a strong hash where it has none.
uint32_t SystemBits() {
    try {
        std::random_device device;
        return device();
    } catch (const std::exception&) {
        uint64_t z = uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        z += 0x9e3779b97f4a7c15ULL;  // splitmix64
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
}

}  // namespace

int32_t SeedClock::WholeRangeSeed() const {
    // Spread evenly over 1 .. 2^31 - 1.
    constexpr uint64_t range = std::numeric_limits<int32_t>::max();
    // Multiplying and shifting scales 32 bits onto 0 .. 2^31 - 2 without overflowing 64: zero bits
    // give 1, and all bits set give 2^31 - 1.
    return 1 + int32_t((uint64_t(SystemBits()) * range) >> 32);
}

const SeedClock& SeedClock::Local() {
    static const LocalClock clock;
    return clock;
}

const SeedClock& SeedClock::FromRandom() {
    static const RandomClock clock;
    return clock;
}

}  // namespace solitaire
