#pragma once
#include "engine/FinishedGame.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace solitaire {

// The finished-game records (table Game) and the statistics view over them. Every operation
// runs on the calling thread with its connection.
namespace GameRecords {

// Insert-or-replace by Id; a new record gets its Id, written back into it.
void Save(Entities::Game& record);
// The record of that variant with the highest Id, or nullptr.
std::shared_ptr<Entities::Game> LastByKind(const std::string& kind);
// Aggregated over the won records of current's variant other than current itself (by Id):
// Id = highest Id, Moves = fewest, Score = highest, Duration = shortest. Id stays 0 when there
// is no such record.
Entities::Game BestAgainst(const Entities::Game& current);
// The won record of that variant with the highest Id, or nullptr.
std::shared_ptr<Entities::Game> LastWonByKind(const std::string& kind);
// The first record (lowest Id) of the game-in-progress row gameId, or nullptr.
std::shared_ptr<Entities::Game> FirstForGame(int64_t gameId);
// The newest record of that variant, counting records queued by this process that the
// writer may not have stored yet; streaks continue from it. Main thread.
std::shared_ptr<Entities::Game> LatestByKind(const std::string& kind);
void RememberQueued(const std::shared_ptr<Entities::Game>& record);
// Deletes every record. Writes still queued are run first, so that no record scheduled
// before the reset turns up after it: the statistics are empty when this returns. Fails
// (and deletes nothing) when those writes cannot be done within the busy time-out.
void DeleteAll();

}  // namespace GameRecords

// One row of the view GameStats.
struct GameStats {
    static constexpr int NoWin = 99999999;

    std::string Kind;
    int64_t GamesWon = 0;
    int64_t GamesLost = 0;
    int64_t MinTimeToWin = NoWin;
    int64_t MaxTimeToWin = 0;
    int64_t MinMovesToWin = NoWin;
    int64_t SumOfTimeToWin = 0;
    int64_t WonWithoutUndos = 0;
    int64_t Highscore = 0;
    int64_t MaxWinStreak = 0;
    int64_t MaxLoseStreak = 0;

    int64_t AvgTimeToWin() const { return GamesWon > 0 ? SumOfTimeToWin / GamesWon : 0; }

    // The view's row for that variant, or nothing when it has no record.
    static std::optional<GameStats> ForKind(const std::string& kind);
};

}  // namespace solitaire
