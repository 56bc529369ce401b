/*
 * Compares the database that the connection creates or upgrades with a written-out description of
 * its tables, columns, view and journal mode. The fixture only sets the data folder; asking for
 * the connection is what opens the file and brings its schema up to date. The tests then read
 * SQLite's own catalogue, so they see what is really in the file. A change to the schema has to be
 * repeated in the expected tables here.
 */
#include "TestSupport.h"

#include "persistence/Schema.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace solitaire {

using testsupport::DatabaseTest;

namespace {
// Columns are pairs of name and declared type, in the order the table must have them.
struct ExpectedTable {
    const char* name;
    std::vector<std::pair<std::string, std::string>> columns;
};

// Types are written in lower case because the test lowers what SQLite reports before comparing.
// The list is built once, on the first call.
const std::vector<ExpectedTable>& Expected() {
    static const std::vector<ExpectedTable> tables = {
        {"Game", {{"Id", "integer"}, {"FinishedAt", "datetime"}, {"GameId", "integer"}, {"Kind", "varchar(140)"},
                  {"Won", "integer"}, {"Duration", "integer"}, {"Moves", "integer"}, {"Undos", "integer"},
                  {"Score", "integer"}, {"WinStreak", "integer"}, {"LoseStreak", "integer"}, {"DeckSeed", "integer"},
                  {"DeckIsWinnable", "integer"}, {"Hints", "integer"}}},
        {"GameStateGame", {{"Id", "integer"}, {"Kind", "varchar(140)"}, {"Deck", "varchar(140)"},
                           {"SecondsOfGameTime", "integer"}, {"ScoreType", "varchar(140)"}, {"Score", "integer"},
                           {"WastePileFlipCount", "integer"}, {"MoveCount", "integer"}, {"FoundationStreak", "integer"},
                           {"UndoCount", "integer"}, {"HintsCount", "integer"},
                           {"RedoBatches", "varchar(140)"}}},
        {"GameStateAction", {{"Id", "integer"}, {"BatchId", "integer"}, {"Kind", "varchar(140)"}, {"Card", "varchar(140)"},
                             {"SourceStack", "varchar(140)"}, {"DestinationStack", "varchar(140)"},
                             {"FlipCount", "integer"}, {"ScoreReward", "integer"}}},
        {"GameStateStack", {{"Id", "integer"}, {"GameId", "integer"}, {"Kind", "varchar(140)"}, {"Uid", "varchar(140)"},
                            {"FaceDown", "varchar(140)"}, {"FaceUp", "varchar(140)"}}},
        {"GameStateBatch", {{"Id", "integer"}, {"Uid", "varchar(140)"}, {"GameId", "integer"}}},
        {"DailyChallenge", {{"Id", "integer"}, {"ChallengeDate", "datetime"}, {"Deck", "varchar(140)"},
                            {"Deck3", "varchar(140)"}, {"GameId", "integer"}}},
    };
    return tables;
}
}  // namespace

class SchemaTest : public DatabaseTest {};

TEST_F(SchemaTest, TablesColumnsAndViewAreExactlyAsDefined) {
    auto& db = Connection::Instance().GetSqliteConnection();
    std::vector<std::string> order;
    // Ordering by rowid gives the order of creation in a fresh file, so the view is expected right
    // after the table it reads. The filter drops SQLite's internal tables, such as the
    // sqlite_sequence that autoincrement brings along.
    SQLite::Statement master(db, "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid");
    std::string viewSql;
    while (master.executeStep()) {
        order.push_back(master.getColumn(1).getString());
        if (master.getColumn(0).getString() == "view") viewSql = master.getColumn(2).getString();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Game", "GameStats", "GameStateGame", "GameStateAction", "GameStateStack",
                                               "GameStateBatch", "DailyChallenge"}));
    // SQLite keeps the view's text without IF NOT EXISTS, so the stored prefix is cut off and the
    // full one put back before the comparison.
    EXPECT_EQ("CREATE VIEW IF NOT EXISTS " + viewSql.substr(std::string("CREATE VIEW ").size()), Schema::GameStatsView);

    for (const auto& table : Expected()) {
        SCOPED_TRACE(table.name);
        // In each result row, field 1 is the column's name, 2 its type, 3 the not-null flag and 5
        // its place in the primary key, 0 if it has none.
        SQLite::Statement info(db, fmt::format("PRAGMA table_info(\"{}\")", table.name));
        std::vector<std::pair<std::string, std::string>> columns;
        while (info.executeStep()) {
            // SQLite reports the declared type's keyword in capitals ("INTEGER").
            std::string type = info.getColumn(2).getString();
            // The cast matters because tolower is undefined for negative char values.
            for (auto& ch : type) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            columns.emplace_back(info.getColumn(1).getString(), type);
            // The column was just added, so a size of 1 means this is the first one, Id. It alone
            // may be the primary key.
            bool isId = columns.size() == 1;
            EXPECT_EQ(info.getColumn(5).getInt(), isId ? 1 : 0) << "primary key";
            EXPECT_EQ(info.getColumn(3).getInt(), 0) << "not null";
        }
        EXPECT_EQ(columns, table.columns);
        SQLite::Statement sql(db, "SELECT sql FROM sqlite_master WHERE name = ?");
        sql.bind(1, table.name);
        ASSERT_TRUE(sql.executeStep());
        EXPECT_NE(sql.getColumn(0).getString().find("autoincrement"), std::string::npos);
    }
    // An integer primary key is the rowid itself and needs no index, so even the automatic ones
    // would be counted here and the total must be 0.
    SQLite::Statement indexes(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'");
    indexes.executeStep();
    EXPECT_EQ(indexes.getColumn(0).getInt(), 0);
}

TEST_F(SchemaTest, OldTablesGainTheirMissingColumnsAndKeepTheirRows) {
    std::string path = Connection::Instance().DatabasePath();
    // The old database gets a folder of its own, apart from the one the fixture has already set.
    auto other = testsupport::FreshFolder("old-schema");
    {
        // Lives in an inner block so that the file is closed before the game's connection opens
        // it.
        SQLite::Database old((other / Connection::DatabaseFileName).string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Only three of the fourteen columns exist, and KIND is in capitals on purpose: column
        // names ignore case in SQLite, so it must count as Kind and not be added a second time.
        old.exec("CREATE TABLE Game (Id integer primary key autoincrement, KIND varchar(140), Won integer)");
        old.exec("INSERT INTO Game (KIND, Won) VALUES ('Solitaire', 1)");
        old.exec("CREATE VIEW GameStats AS SELECT Kind, COUNT(*) as GamesWon FROM Game GROUP BY Kind");
    }
    // From here the connection works on the old file, and the next request for it carries out the
    // upgrade.
    Connection::Instance().SetPersistentDataPath(other.string());
    auto& db = Connection::Instance().GetSqliteConnection();
    SQLite::Statement info(db, "PRAGMA table_info(Game)");
    std::vector<std::string> names;
    while (info.executeStep()) names.push_back(info.getColumn(1).getString());
    // The three old columns keep their places and spelling; the eleven missing ones are appended
    // after them in the order of the definition.
    EXPECT_EQ(names, (std::vector<std::string>{"Id", "KIND", "Won", "FinishedAt", "GameId", "Duration", "Moves", "Undos",
                                               "Score", "WinStreak", "LoseStreak", "DeckSeed", "DeckIsWinnable", "Hints"}));
    // The row written before the upgrade is still there with its value.
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM Game WHERE Won = 1").getInt(), 1);
    // An existing view is left as it was.
    EXPECT_NE(db.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'GameStats'").getString().find("COUNT(*)"),
              std::string::npos);
    // The connection is pointed back at the fixture's folder before the other one is deleted.
    Connection::Instance().SetPersistentDataPath(folder.string());
    std::filesystem::remove_all(other);
}

TEST_F(SchemaTest, TheDatabaseUsesWriteAheadLogging) {
    auto& db = Connection::Instance().GetSqliteConnection();
    EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_EQ(Connection::Instance().DatabasePath(), folder.string() + "/solitaire.7.sqlite");
}

}  // namespace solitaire
