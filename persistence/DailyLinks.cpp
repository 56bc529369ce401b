/*
 * Counts, per game Id and under one mutex, the links still queued, so a game stays pending until
 * MarkDone has matched each MarkPending; an unmatched MarkDone is ignored.
 */
#include "persistence/DailyLinks.h"

#include <mutex>
#include <unordered_map>

namespace solitaire::DailyLinks {
namespace {
std::mutex mutex;
std::unordered_map<int64_t, int> pending;
}  // namespace

void MarkPending(int64_t gameId) {
    std::lock_guard lock(mutex);
    ++pending[gameId];
}

void MarkDone(int64_t gameId) {
    std::lock_guard lock(mutex);
    auto it = pending.find(gameId);
    if (it != pending.end() && --it->second <= 0) pending.erase(it);
}

bool IsPending(int64_t gameId) {
    std::lock_guard lock(mutex);
    return pending.count(gameId) != 0;
}
}  // namespace solitaire::DailyLinks
