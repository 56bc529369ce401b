#pragma once
// The persisted records of the game in progress. They live beside the piles in cards/,
// because a pile owns its record; the engine and the persistence layer include them here.
#include "cards/GameState.h"
