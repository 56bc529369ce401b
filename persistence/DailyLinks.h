#pragma once
#include <cstdint>

// Game Ids whose link to a daily challenge is queued but not yet committed. A win of such a
// game waits for the writer before it looks the challenge up, so that the daily counters of
// a quick win are not missed.
namespace solitaire::DailyLinks {
void MarkPending(int64_t gameId);
void MarkDone(int64_t gameId);
bool IsPending(int64_t gameId);
}  // namespace solitaire::DailyLinks
