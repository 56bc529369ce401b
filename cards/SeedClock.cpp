#include "cards/SeedClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/DateTime.h"
#include "platform/Random.h"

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
        int ms = static_cast<int>(((totalMs % 1000) + 1000) % 1000);
        return ms + 1000 * std::min(local.tm_sec, 59) + 100000 * local.tm_min;
    }
    int32_t MillisecondSeed() const override { return static_cast<int32_t>(((MillisecondsNow() % 1000) + 1000) % 1000); }
};

class RandomClock : public SeedClock {
public:
    int32_t TimeOfDaySeed() const override { return Random::Index(6'000'000); }
    int32_t MillisecondSeed() const override { return Random::Index(1000); }
};

}  // namespace

const SeedClock& SeedClock::Local() {
    static const LocalClock clock;
    return clock;
}

const SeedClock& SeedClock::FromRandom() {
    static const RandomClock clock;
    return clock;
}
