#pragma once
#include <cstdint>
#include <string>

#include "platform/DateTime.h"

// The finished-game record (one row of the table Game): what the manager writes when a game
// is won or abandoned, and what the engine hands on through OnGameWon / OnGameLost.
// Plain data; its database code lives in the persistence layer.
namespace solitaire::Entities {

struct Game {
    int64_t Id = 0;             // 0: not stored yet
    TimePoint FinishedAt{};     // UTC
    int64_t GameId = 0;         // Id of the GameStateGame row of the game that ended
    std::string Kind;           // "Solitaire" or "DealThreeSolitaire"
    bool Won = false;
    int32_t Duration = 0;
    int32_t Moves = 0;
    int32_t Undos = 0;
    int32_t Score = 0;
    int32_t WinStreak = 0;
    int32_t LoseStreak = 0;
    int32_t DeckSeed = 0;
    bool DeckIsWinnable = false;
    int32_t Hints = 0;
};

}  // namespace solitaire::Entities
