/*
 * Stores finished games in the table Game and answers questions about them: the newest record of a
 * variant, its best values, its statistics. Lookups of a single record share one column list and
 * one row reader. Records handed to the writer thread are also remembered in memory, and the
 * newest-record lookup weighs that copy against the stored row, so streaks continue before the
 * write is done. Statistics come from the view, unless the variant has rows with impossible
 * values; then the same aggregation runs over the remaining rows.
 */
#include "persistence/GameRecords.h"

#include "persistence/Connection.h"
#include "persistence/Schema.h"
#include "persistence/SqlBinding.h"
#include "platform/Log.h"

#include <fmt/format.h>

#include <exception>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace solitaire {

using namespace SqlBinding;

namespace {
// The values a finished game of this program can have (a saturated counter at most): a row
// outside them was written by something else and would show as "Fewest moves -3".
constexpr const char* kPossible =
    "COALESCE(Won, 0) IN (0, 1) AND COALESCE(Duration, 0) BETWEEN 0 AND 2147483647 AND COALESCE(Moves, 0) BETWEEN 0 AND "
    "2147483647 AND COALESCE(Undos, 0) BETWEEN 0 AND 2147483647 AND COALESCE(Score, 0) BETWEEN -2147483648 AND 2147483647 "
    "AND COALESCE(WinStreak, 0) BETWEEN 0 AND 2147483647 AND COALESCE(LoseStreak, 0) BETWEEN 0 AND 2147483647";
}  // namespace

namespace GameRecords {
namespace {
// Read takes these by position, from 0 for Id to 13 for Hints, so a column added or moved here
// needs the same change there.
constexpr const char* kColumns =
    "Id, FinishedAt, GameId, Kind, Won, Duration, Moves, Undos, Score, WinStreak, LoseStreak, DeckSeed, "
    "DeckIsWinnable, Hints";

std::shared_ptr<Entities::Game> Read(SQLite::Statement& s) {
    auto r = std::make_shared<Entities::Game>();
    r->Id = Int64(s.getColumn(0));
    // A date that yields no value becomes the default TimePoint; the rest of the record is still
    // read.
    r->FinishedAt = DateTime::FromDatabase(Text(s.getColumn(1))).value_or(TimePoint{});
    r->GameId = Int64(s.getColumn(2));
    r->Kind = Text(s.getColumn(3));
    r->Won = Bool(s.getColumn(4));
    r->Duration = Int(s.getColumn(5));
    r->Moves = Int(s.getColumn(6));
    r->Undos = Int(s.getColumn(7));
    r->Score = Int(s.getColumn(8));
    r->WinStreak = Int(s.getColumn(9));
    r->LoseStreak = Int(s.getColumn(10));
    r->DeckSeed = Int(s.getColumn(11));
    r->DeckIsWinnable = Bool(s.getColumn(12));
    r->Hints = Int(s.getColumn(13));
    return r;
}
}  // namespace

void Save(Entities::Game& r) {
    auto& db = Connection::Instance().GetSqliteConnection();
    auto& s = Connection::Instance().Prepared(
        "INSERT OR REPLACE INTO Game (Id, FinishedAt, GameId, Kind, Won, Duration, Moves, Undos, Score, WinStreak, "
        "LoseStreak, DeckSeed, DeckIsWinnable, Hints) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    SaveRow(db, s, r.Id, DateTime::ToDatabase(r.FinishedAt), r.GameId, r.Kind, r.Won, r.Duration, r.Moves, r.Undos,
            r.Score, r.WinStreak, r.LoseStreak, r.DeckSeed, r.DeckIsWinnable, r.Hints);
}

// The first record the query finds for its one bound value, or none.
template <typename Value>
std::shared_ptr<Entities::Game> FirstRecord(const std::string& sql, const Value& value) {
    auto& s = Connection::Instance().Prepared(sql.c_str());
    // A single step leaves the SELECT standing on its row, and SQLite keeps the read open until a
    // reset. The guard is made before bind and the step, so it also covers their exceptions.
    ResetAtExit resetAtExit(s);
    s.bind(1, value);
    return s.executeStep() ? Read(s) : nullptr;
}

// Order is by Id and not by FinishedAt, so a changed system clock has no say in which record is
// the last.
std::shared_ptr<Entities::Game> LastByKind(const std::string& kind) {
    static const std::string sql = std::string("SELECT ") + kColumns + " FROM Game WHERE Kind = ? ORDER BY Id DESC LIMIT 1";
    return FirstRecord(sql, kind);
}

std::shared_ptr<Entities::Game> LastWonByKind(const std::string& kind) {
    static const std::string sql =
        std::string("SELECT ") + kColumns + " FROM Game WHERE Kind = ? AND Won = 1 ORDER BY Id DESC LIMIT 1";
    return FirstRecord(sql, kind);
}

std::shared_ptr<Entities::Game> FirstForGame(int64_t gameId) {
    static const std::string sql = std::string("SELECT ") + kColumns + " FROM Game WHERE GameId = ? ORDER BY Id LIMIT 1";
    return FirstRecord(sql, gameId);
}

// The values are aggregated separately and may come from different games: wins with 120 moves and
// score 500, and with 95 moves and score 300, give Moves 95 and Score 500.
Entities::Game BestAgainst(const Entities::Game& current) {
    static const std::string sql =
        std::string("SELECT MAX(Id), MIN(Moves), MAX(Score), MIN(Duration) FROM Game WHERE Kind = ? AND Won = 1 AND Id <> ? AND ") +
        kPossible;
    auto& s = Connection::Instance().Prepared(sql.c_str());
    ResetAtExit resetAtExit(s);
    s.bind(1, current.Kind);
    s.bind(2, current.Id);  // 0 for a record not stored yet: excludes nothing
    Entities::Game best;
    best.Kind = current.Kind;
    best.Won = true;
    // An aggregate without GROUP BY yields one row even when nothing matches; a NULL in MAX(Id)
    // then tells that there is no other win.
    if (s.executeStep() && !s.getColumn(0).isNull()) {
        best.Id = Int64(s.getColumn(0));
        best.Moves = Int(s.getColumn(1));
        best.Score = Int(s.getColumn(2));
        best.Duration = Int(s.getColumn(3));
    }
    s.reset();
    return best;
}

namespace {
// The record last queued for each variant, valid for one database file. No mutex guards it, so its
// users must share one thread.
struct QueuedRecords {
    uint64_t file = UINT64_MAX;  // the database file's generation
    std::map<std::string, std::shared_ptr<Entities::Game>> byKind;
};
QueuedRecords& Queued() {
    static QueuedRecords queued;
    return queued;
}
}  // namespace

// The record needs its final Id beforehand, because LatestByKind compares Ids; OnGameWon and
// OnGameLost assign it first. A copy is kept, so later changes by the caller do not reach it.
void RememberQueued(const std::shared_ptr<Entities::Game>& record) {
    auto& queued = Queued();
    const uint64_t file = Connection::Instance().FileGeneration();
    if (queued.file != file) {
        queued.byKind.clear();
        queued.file = file;
    }
    queued.byKind[record->Kind] = std::make_shared<Entities::Game>(*record);
}

std::shared_ptr<Entities::Game> LatestByKind(const std::string& kind) {
    std::shared_ptr<Entities::Game> stored;
    std::exception_ptr failure;
    try {
        stored = LastByKind(kind);
    } catch (...) {
        failure = std::current_exception();  // a record queued by this process may still answer
    }
    auto& queued = Queued();
    if (queued.file == Connection::Instance().FileGeneration()) {
        auto it = queued.byKind.find(kind);
        // With 41 stored and 42 queued, the queued copy answers; once 42 is stored too, the Ids
        // are equal and the row is used. After a failed read stored is null, so a queued record
        // answers whatever its Id.
        if (it != queued.byKind.end() && (!stored || it->second->Id > stored->Id))
            return std::make_shared<Entities::Game>(*it->second);
    }
    // Rethrown so that a failed read is not taken for a variant without records.
    if (failure) std::rethrow_exception(failure);
    return stored;
}

void DeleteAll() {
    // Writes kept back by a locked database are not waited for without end.
    if (!Connection::Instance().WaitForScheduledWork(Connection::Instance().BusyTimeout()))
        throw std::runtime_error("the database is busy: the statistics are not reset");
    // Otherwise LatestByKind would still answer with a deleted game, and the next one would
    // continue its streak.
    Queued().byKind.clear();
    Connection::Instance().GetSqliteConnection().exec("DELETE FROM Game");
}

}  // namespace GameRecords

namespace {
// The view's own aggregation over the possible rows of one variant.
const std::string& PossibleStatsSql() {
    static const std::string sql = [] {
        const std::string view = Schema::GameStatsView;
        // The 4 skips " AS " and leaves select at the word SELECT. Both search texts must occur in
        // Schema::GameStatsView exactly as written here, spaces included.
        const size_t select = view.find(" AS SELECT ") + 4;
        const size_t from = view.find(" FROM Game GROUP BY Kind");
        return view.substr(select, from - select) + " FROM (SELECT * FROM Game WHERE Kind = ? AND " + kPossible +
               ") GROUP BY Kind";
    }();
    return sql;
}

// Rows no game can have are left out of the statistics, and said once per variant and database file.
bool HasImpossibleRows(const std::string& kind) {
    // COALESCE in kPossible turns NULL into 0, so NOT picks exactly the rows that the filter
    // leaves out. The parentheses make it cover the whole chain of ANDs.
    static const std::string sql = std::string("SELECT COUNT(*) FROM Game WHERE Kind = ? AND NOT (") + kPossible + ")";
    auto& s = Connection::Instance().Prepared(sql.c_str());
    ResetAtExit resetAtExit(s);
    s.bind(1, kind);
    const int64_t impossible = s.executeStep() ? Int64(s.getColumn(0)) : 0;
    s.reset();
    static std::set<std::pair<uint64_t, std::string>> logged;
    if (impossible > 0 && logged.emplace(Connection::Instance().FileGeneration(), kind).second)
        Logger::Warning(LogGroups::Gameplay, fmt::format("Statistics of {} leave out {} finished games whose stored values "
                                                         "no game can have",
                                                         kind, impossible));
    return impossible > 0;
}
}  // namespace

// The count runs first because it decides which query is used. Both queries take the variant as
// their one parameter and must deliver the eleven columns in the same order, since they are read
// by position. If every row of the variant is impossible, the filtered query has no group and the
// result is empty.
std::optional<GameStats> GameStats::ForKind(const std::string& kind) {
    const bool filtered = HasImpossibleRows(kind);
    auto& s = Connection::Instance().Prepared(
        filtered ? PossibleStatsSql().c_str()
                 : "SELECT Kind, GamesWon, GamesLost, MinTimeToWin, MaxTimeToWin, MinMovesToWin, SumOfTimeToWin, "
                   "WonWithoutUndos, Highscore, MaxWinStreak, MaxLoseStreak FROM GameStats WHERE Kind = ?");
    ResetAtExit resetAtExit(s);
    s.bind(1, kind);
    std::optional<GameStats> stats;
    if (s.executeStep()) {
        GameStats g;
        g.Kind = Text(s.getColumn(0));
        g.GamesWon = Int64(s.getColumn(1));
        g.GamesLost = Int64(s.getColumn(2));
        g.MinTimeToWin = Int64(s.getColumn(3));
        g.MaxTimeToWin = Int64(s.getColumn(4));
        g.MinMovesToWin = Int64(s.getColumn(5));
        g.SumOfTimeToWin = Int64(s.getColumn(6));
        g.WonWithoutUndos = Int64(s.getColumn(7));
        g.Highscore = Int64(s.getColumn(8));
        g.MaxWinStreak = Int64(s.getColumn(9));
        g.MaxLoseStreak = Int64(s.getColumn(10));
        stats = g;
    }
    s.reset();
    return stats;
}

}  // namespace solitaire
