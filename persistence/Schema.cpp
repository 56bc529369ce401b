/*
 * Creates the tables and the statistics view, and adds columns that an existing file lacks; it
 * neither changes nor removes columns already there. The column lists below serve both the CREATE
 * TABLE text and the search for missing columns. SetUp first runs Complete, which only reads, and
 * takes the write lock only if something is missing. Under the lock it creates or extends each
 * table, checks again, and then commits or rolls everything back.
 */
#include "persistence/Schema.h"

#include "persistence/DatabaseErrors.h"

#include <SQLiteCpp/Statement.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

namespace solitaire::Schema {
namespace {
// With autoincrement SQLite records the highest Id used per table in sqlite_sequence, which RowIds
// reads; without it the Ids of deleted rows could be handed out again.
constexpr const char* kId = "integer primary key autoincrement";
// SQLite does not enforce the length, so a longer text, such as that of many undone steps, is
// stored whole.
constexpr const char* kText = "varchar(140)";
constexpr const char* kInt = "integer";
constexpr const char* kDate = "datetime";

// SQLite ignores case in column names, so both sides of a comparison pass through here: adding
// "GameId" to a table that has "gameid" would fail. The unsigned char parameter matters because
// tolower is undefined for negative values other than EOF.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool Exists(SQLite::Database& db, const char* type, const char* name) {
    SQLite::Statement query(db, "SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?");
    query.bind(1, type);
    query.bind(2, name);
    return query.executeStep();
}

std::set<std::string> ColumnsOf(SQLite::Database& db, const Table& table) {
    std::set<std::string> present;
    SQLite::Statement info(db, fmt::format("PRAGMA table_info(\"{}\")", table.name));
    while (info.executeStep()) present.insert(Lower(info.getColumn(1).getString()));
    return present;
}

// A primary key cannot be added to a table afterwards; every other column can.
bool Addable(const Column& column) { return std::string_view(column.type) != kId; }

bool HasEveryColumn(SQLite::Database& db, const Table& table) {
    if (!Exists(db, "table", table.name)) return false;
    std::set<std::string> present = ColumnsOf(db, table);
    // Only names are compared: types are ignored and extra columns do no harm. A missing primary
    // key is passed over, because CreateOrExtend could not add it and SetUp would then fail for
    // that file on every call.
    for (const Column& column : table.columns)
        if (Addable(column) && !present.count(Lower(column.name))) return false;
    return true;
}

void CreateOrExtend(SQLite::Database& db, const Table& table) {
    if (!Exists(db, "table", table.name)) {
        db.exec(CreateTableStatement(table));
        return;
    }
    std::set<std::string> present = ColumnsOf(db, table);
    for (const Column& column : table.columns) {
        if (present.count(Lower(column.name)) || !Addable(column)) continue;
        // The new column has no default, so rows already in the table hold NULL in it.
        db.exec(fmt::format("ALTER TABLE \"{}\" ADD COLUMN \"{}\" {}", table.name, column.name, column.type));
    }
}

}  // namespace

// Any Won other than 1, NULL included, counts as lost. A lost game enters the minimums as 99999999
// and the won-only maximums as 0, so a win of 90 and a loss of 40 give a MinTimeToWin of 90, and a
// kind without wins shows 99999999. A file that already has a view of this name keeps it, so a
// changed text here does not reach that file.
const char* const GameStatsView =
    "CREATE VIEW IF NOT EXISTS GameStats AS SELECT Kind, SUM( CASE WHEN Won = 1 THEN 1 ELSE 0 END ) as GamesWon, "
    "SUM( CASE WHEN Won = 1 THEN 0 ELSE 1 END ) as GamesLost, MIN( CASE WHEN Won = 1 THEN Duration ELSE 99999999 END ) "
    "as MinTimeToWin, MAX( CASE WHEN Won = 1 THEN Duration ELSE 0 END ) as MaxTimeToWin, MIN( CASE WHEN Won = 1 THEN "
    "Moves ELSE 99999999 END ) as MinMovesToWin, SUM( CASE WHEN Won = 1 THEN Duration ELSE 0 END ) as SumOfTimeToWin, "
    "SUM( CASE WHEN Won = 1 AND Undos = 0 THEN 1 ELSE 0 END ) as WonWithoutUndos, MAX( CASE WHEN Won = 1 THEN Score "
    "ELSE 0 END ) as Highscore, MAX( WinStreak ) as MaxWinStreak, MAX( LoseStreak ) as MaxLoseStreak FROM Game GROUP "
    "BY Kind";

// A column added to this list reaches existing files at the next SetUp. A renamed one is added as
// a new, empty column while the old one keeps its values, and GameStats refers to these columns by
// name.
const Table& GameTable() {
    static constexpr Column columns[] = {
        {"Id", kId}, {"FinishedAt", kDate}, {"GameId", kInt}, {"Kind", kText}, {"Won", kInt}, {"Duration", kInt},
        {"Moves", kInt}, {"Undos", kInt}, {"Score", kInt}, {"WinStreak", kInt}, {"LoseStreak", kInt},
        {"DeckSeed", kInt}, {"DeckIsWinnable", kInt}, {"Hints", kInt}};
    static constexpr Table t{"Game", columns};
    return t;
}

const Table& GameStateGameTable() {
    static constexpr Column columns[] = {
        {"Id", kId}, {"Kind", kText}, {"Deck", kText}, {"SecondsOfGameTime", kInt}, {"ScoreType", kText},
        {"Score", kInt}, {"WastePileFlipCount", kInt}, {"MoveCount", kInt}, {"FoundationStreak", kInt},
        {"UndoCount", kInt}, {"HintsCount", kInt}, {"RedoBatches", kText}};
    static constexpr Table t{"GameStateGame", columns};
    return t;
}

const Table& GameStateStackTable() {
    static constexpr Column columns[] = {
        {"Id", kId}, {"GameId", kInt}, {"Kind", kText}, {"Uid", kText}, {"FaceDown", kText}, {"FaceUp", kText}};
    static constexpr Table t{"GameStateStack", columns};
    return t;
}

// GameId here and BatchId in the action table are plain integers without foreign keys, so SQLite
// does not remove a batch's actions along with it.
const Table& GameStateBatchTable() {
    static constexpr Column columns[] = {
        {"Id", kId}, {"Uid", kText}, {"GameId", kInt}};
    static constexpr Table t{"GameStateBatch", columns};
    return t;
}

const Table& GameStateActionTable() {
    static constexpr Column columns[] = {
        {"Id", kId}, {"BatchId", kInt}, {"Kind", kText}, {"Card", kText}, {"SourceStack", kText},
        {"DestinationStack", kText}, {"FlipCount", kInt}, {"ScoreReward", kInt}};
    static constexpr Table t{"GameStateAction", columns};
    return t;
}

const Table& DailyChallengeTable() {
    static constexpr Column columns[] = {
        {"Id", kId}, {"ChallengeDate", kDate}, {"Deck", kText}, {"Deck3", kText}, {"GameId", kInt}};
    static constexpr Table t{"DailyChallenge", columns};
    return t;
}

// GameStateBatch, for example, becomes CREATE TABLE IF NOT EXISTS "GameStateBatch" ("Id" integer
// primary key autoincrement, "Uid" varchar(140), "GameId" integer).
std::string CreateTableStatement(const Table& table) {
    std::string columns;
    for (const Column& column : table.columns) {
        if (!columns.empty()) columns += ", ";
        columns += fmt::format("\"{}\" {}", column.name, column.type);
    }
    return fmt::format("CREATE TABLE IF NOT EXISTS \"{}\" ({})", table.name, columns);
}

bool Complete(SQLite::Database& db) {
    for (const Table* table : {&GameTable(), &GameStateGameTable(), &GameStateActionTable(), &GameStateStackTable(),
                               &GameStateBatchTable(), &DailyChallengeTable()})
        if (!HasEveryColumn(db, *table)) return false;
    return Exists(db, "view", "GameStats");
}

void SetUp(SQLite::Database& db) {
    // A database that is already set up returns here without taking the write lock.
    if (Complete(db)) return;
    // Two threads may open their first connections at the same moment: the write lock makes
    // the second one see the first one's tables and columns.
    db.exec("BEGIN IMMEDIATE");
    // BEGIN stays outside the try: if the lock is not obtained, no transaction is open and there
    // is nothing to roll back.
    try {
        CreateOrExtend(db, GameTable());
        if (!Exists(db, "view", "GameStats")) db.exec(GameStatsView);
        CreateOrExtend(db, GameStateGameTable());
        CreateOrExtend(db, GameStateActionTable());
        CreateOrExtend(db, GameStateStackTable());
        CreateOrExtend(db, GameStateBatchTable());
        CreateOrExtend(db, DailyChallengeTable());
        // A name taken by a view or an index passes CREATE TABLE IF NOT EXISTS without a
        // table; the file is then left as it was found.
        if (!Complete(db)) throw DatabaseErrors::DamagedDatabase("the tables cannot be set up: a table name is taken");
        db.exec("COMMIT");
    } catch (const DatabaseErrors::DamagedDatabase&) {
        // tryExec reports an error by its return value, so a failing rollback cannot replace the
        // exception being passed on. SQLite rolls back created tables and added columns too.
        db.tryExec("ROLLBACK");
        throw;
    } catch (const std::exception& e) {
        db.tryExec("ROLLBACK");
        // Errors that pass and errors that mean damage keep their own type for the caller; the
        // rest become DamagedDatabase with the original message attached.
        if (DatabaseErrors::IsPassing(e) || DatabaseErrors::IsDamage(e)) throw;
        throw DatabaseErrors::DamagedDatabase(std::string("the tables cannot be set up: ") + e.what());
    }
}

}  // namespace solitaire::Schema
