#pragma once
#include <SQLiteCpp/Database.h>

#include <span>
#include <string>

// The tables and the view of the database, and their set-up on a fresh connection.
namespace solitaire::Schema {

struct Column {
    const char* name;
    const char* type;  // declared SQL type
};

// Constant data with nothing to destroy: the writer thread may still set up a connection while
// the program's other objects are being taken down.
struct Table {
    const char* name;
    std::span<const Column> columns;  // Id first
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
// an existing view are left alone. A file that already has everything is only read, so a
// program holding the write lock does not keep this connection from opening.
// Throws DatabaseErrors::DamagedDatabase when the file's tables cannot be brought into this form
// (a name taken by something else, a statement the file refuses); busy, full and unreadable
// files throw their SQLite error.
void SetUp(SQLite::Database& db);
// Whether every table has every column and the view exists (read only).
bool Complete(SQLite::Database& db);

std::string CreateTableStatement(const Table& table);

}  // namespace solitaire::Schema
