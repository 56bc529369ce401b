/*
 * Builds a filled-in game record for tests from a few values, with defaults for the less important
 * ones.
 */
#pragma once
#include <cstdint>

#include "engine/FinishedGame.h"
#include "platform/DateTime.h"

namespace solitaire::testsupport {

// A finished-game record as the persistence manager writes it, finished now.
inline Entities::Game FinishedGameRecord(const char* kind, bool won, int duration, int moves = 100, int score = 0,
                                         int undos = 0, int winStreak = 0, int64_t gameId = 0) {
    Entities::Game g;
    g.Kind = kind;
    g.Won = won;
    g.Duration = duration;
    g.Moves = moves;
    g.Score = score;
    g.Undos = undos;
    g.WinStreak = winStreak;
    // Derived from `won`: a lost game gets a lose streak of 1, a won one 0. The win streak is
    // taken as passed, whatever `won` says.
    g.LoseStreak = won ? 0 : 1;
    g.GameId = gameId;
    g.FinishedAt = DateTime::Now();
    return g;
}

}  // namespace solitaire::testsupport
