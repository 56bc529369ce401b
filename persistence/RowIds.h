#pragma once
#include <cstdint>

// Row Ids handed out on the main thread, so that a record has its Id the moment the
// persistence manager is called: the writer thread then writes plain copies and never writes
// back into records the game is using. The Ids continue SQLite's own auto-increment counter
// (sqlite_sequence) and are never handed out twice, even after every row was deleted.
// Next() never fails: when the counter cannot be read it continues from the clock.
namespace solitaire::RowIds {

enum class Table { GameStateGame, GameStateStack, GameStateBatch, GameStateAction, Game, DailyChallenge };

int64_t Next(Table table);

}  // namespace solitaire::RowIds
