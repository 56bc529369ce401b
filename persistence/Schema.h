#pragma once
#include <SQLiteCpp/Database.h>

#include <string>
#include <vector>

// The tables and the view of the database, and their set-up on a fresh connection.
namespace Schema {

struct Column {
    const char* name;
    const char* type;  // declared SQL type
};

struct Table {
    const char* name;
    std::vector<Column> columns;  // Id first
};

const Table& GameTable();
const Table& GameStateGameTable();
const Table& GameStateStackTable();
const Table& GameStateBatchTable();
const Table& GameStateActionTable();
const Table& DailyChallengeTable();

extern const char* const GameStatsView;

// Creates what is missing, in the fixed order (Game, GameStats, GameStateGame,
// GameStateAction, GameStateStack, GameStateBatch, DailyChallenge), and adds to an existing
// table every column it lacks (names compared without regard to case). Existing columns and
// an existing view are left alone.
void SetUp(SQLite::Database& db);

std::string CreateTableStatement(const Table& table);

}  // namespace Schema
