#include "app/DealSeeds.h"

#include "cards/Deck.h"
#include "platform/Log.h"
#include "platform/Random.h"

#include <chrono>
#include <random>

namespace solitaire::app {
namespace {

// 32 random bits from the system; the time mixed through a strong hash where it has none.
uint32_t SystemBits() {
    try {
        std::random_device device;
        return device();
    } catch (const std::exception& e) {
        Logger::Warning(LogGroups::Gameplay, std::string("No system entropy for the deal (") + e.what() +
                                                 "): the seed comes from the clock");
        uint64_t z = uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        z += 0x9e3779b97f4a7c15ULL;  // splitmix64
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
}

}  // namespace

int32_t NewDealSeed() {
    if (Deck::ClockSeedsDerivedFromRandom()) return 1 + Random::Index(MaxDealSeed);
    // Spread evenly over 1 .. MaxDealSeed.
    return 1 + int32_t((uint64_t(SystemBits()) * uint64_t(MaxDealSeed)) >> 32);
}

}  // namespace solitaire::app
