/*
 * Keeps the one preferences object the program shares, created in memory on first use; installing
 * null puts a fresh in-memory one in place.
 */
#include "engine/IGamePreferences.h"

namespace {
std::shared_ptr<IGamePreferences>& Slot() {
    static std::shared_ptr<IGamePreferences> current = std::make_shared<MemoryGamePreferences>();
    return current;
}
}  // namespace

namespace GamePreferences {
IGamePreferences& Current() { return *Slot(); }
void Install(std::shared_ptr<IGamePreferences> preferences) {
    Slot() = preferences ? std::move(preferences) : std::make_shared<MemoryGamePreferences>();
}
}  // namespace GamePreferences
