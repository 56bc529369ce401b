/*
 * Checks how finished games become rows of the Game table and how those rows are read back as
 * streaks, statistics and best results. Each test ends games through the real persistence manager,
 * which hands back a record while the row itself is written by a background writer. Sync()
 * therefore stands between finishing a game and checking what the database holds. The fixture
 * gives every test its own folder and settings store, so counts and streaks start from nothing.
 */
#include "TestSupport.h"

#include "persistence/GameRecords.h"
#include "persistence/Preferences.h"
#include "persistence/Connection.h"
#include "tests/support/LogCapture.h"

namespace solitaire {

using testsupport::DatabaseTest;
using testsupport::NewGame;

namespace {
// Filled by position: {true, 151, 80, 2, 900} is a win in 151 seconds with 80 moves, 2 undos and a
// score of 900.
struct Outcome {
    bool won;
    int seconds;
    int moves;
    int undos;
    int score;
};
}  // namespace

class GameRecordsTest : public DatabaseTest {
protected:
    // A game of the variant ended as described, through the real manager.
    std::shared_ptr<Entities::Game> Finish(bool dealThree, const Outcome& o) {
        // The seed moves on with each call (100, 101, ...), so the games of one test are dealt
        // from different seeds. The counters are then set directly, without playing a move, so a
        // test can choose the exact numbers of the record.
        auto game = NewGame(int32_t(100 + finished_++), dealThree);
        game->SecondsOfGameTime = o.seconds;
        game->MoveCount = o.moves;
        game->UndoCount = o.undos;
        game->Score = o.score;
        auto& manager = game->PersistenceManager();
        // The record can come back before its row exists, so a caller that queries the table must
        // call Sync() first.
        return o.won ? manager.OnGameWon(*game) : manager.OnGameLost(*game);
    }
    // Starts at 0 in every test, because GoogleTest builds a new fixture object for each one.
    int finished_ = 0;
};

TEST_F(GameRecordsTest, StreaksRunPerVariantAndTheViewSumsThemUp) {
    // Pairs each outcome with the win and lose streak its record must carry. A win sets the lose
    // streak to 0 and a loss does the same to the win streak, so win, win, loss, loss, win gives
    // 1/0, 2/0, 0/1, 0/2, 1/0.
    const std::vector<std::pair<Outcome, std::pair<int, int>>> sequence = {
        {{true, 100, 90, 0, 500}, {1, 0}},  {{true, 151, 80, 2, 900}, {2, 0}}, {{false, 40, 10, 0, 10}, {0, 1}},
        {{false, 41, 11, 0, 10}, {0, 2}},   {{true, 300, 120, 0, 300}, {1, 0}},
    };
    for (auto& [outcome, streaks] : sequence) {
        auto record = Finish(false, outcome);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->WinStreak, streaks.first);
        EXPECT_EQ(record->LoseStreak, streaks.second);
        EXPECT_NE(record->Id, 0);  // numbered before it is written
    }
    // The other variant's streak is its own.
    EXPECT_EQ(Finish(true, {true, 60, 70, 0, 100})->WinStreak, 1);
    // The streaks above came from the returned records; the statistics come from the table, so the
    // six queued rows must be written first.
    Sync();

    auto stats = GameStats::ForKind("Solitaire");
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->GamesWon, 3);
    EXPECT_EQ(stats->GamesLost, 2);
    EXPECT_EQ(stats->MinTimeToWin, 100);
    EXPECT_EQ(stats->MaxTimeToWin, 300);
    EXPECT_EQ(stats->MinMovesToWin, 80);
    // Losses add no time: 100 + 151 + 300 = 551, and 551 / 3 is cut down to 183.
    EXPECT_EQ(stats->SumOfTimeToWin, 551);
    EXPECT_EQ(stats->AvgTimeToWin(), 183);
    // The win with 2 undos does not count here, which leaves the first and the last.
    EXPECT_EQ(stats->WonWithoutUndos, 2);
    EXPECT_EQ(stats->Highscore, 900);
    EXPECT_EQ(stats->MaxWinStreak, 2);
    EXPECT_EQ(stats->MaxLoseStreak, 2);
    EXPECT_EQ(GameStats::ForKind("DealThreeSolitaire")->GamesWon, 1);
    // The fifth game is the newest of its variant, even though a deal-three win was finished after
    // it.
    EXPECT_EQ(GameRecords::LastByKind("Solitaire")->Duration, 300);
}

TEST_F(GameRecordsTest, FirstWinAndAverageOfTwoWins) {
    Finish(false, {true, 100, 50, 0, 10});
    Sync();
    auto stats = GameStats::ForKind("Solitaire");
    EXPECT_EQ(stats->GamesWon, 1);
    EXPECT_EQ(stats->GamesLost, 0);
    EXPECT_EQ(stats->MinTimeToWin, 100);
    EXPECT_EQ(stats->MaxTimeToWin, 100);
    Finish(false, {true, 151, 50, 0, 10});
    Sync();
    EXPECT_EQ(GameStats::ForKind("Solitaire")->AvgTimeToWin(), 125);
}

TEST_F(GameRecordsTest, RowsNoGameCanHaveAreLeftOutOfTheStatisticsAndLoggedOnce) {
    Finish(false, {true, 100, 60, 0, 10});
    Finish(false, {false, 20, 5, 0, 0});
    Sync();
    auto& db = Connection::Instance().GetSqliteConnection();
    // Written by hand: a negative time, a time past any counter, negative moves, a Won of 7, a text.
    const char* wild[] = {"-50, 70, 0, 5", "8589934592, 70, 0, 5", "90, -3, 0, 5", "90, 70, -1, 5", "90, 70, 0, -4",
                          "'long', 70, 0, 5"};
    // Each text fills Duration, Moves, Undos and WinStreak in that order, followed by a LoseStreak
    // of 0 and a Score of 99. One field per row is impossible. A row that slipped through would
    // show, for instance as a Highscore of 99 instead of 10.
    for (const char* values : wild)
        db.exec(std::string("INSERT INTO Game (FinishedAt, GameId, Kind, Won, Duration, Moves, Undos, WinStreak, LoseStreak, "
                            "Score) VALUES ('2026-01-01 10:00:00', 1, 'Solitaire', 1, ") + values + ", 0, 99)");
    // Here the numbers are plausible and only Won is neither 0 nor 1, so the row is neither a win
    // nor a loss.
    db.exec("INSERT INTO Game (FinishedAt, GameId, Kind, Won, Duration, Moves, Undos, WinStreak, LoseStreak, Score) VALUES "
            "('2026-01-01 10:00:00', 1, 'Solitaire', 7, 90, 70, 0, 1, 0, 99)");
    LogCapture log;
    // The second read must give the same figures and must not log the rows again.
    for (int read = 0; read < 2; ++read) {
        auto stats = GameStats::ForKind("Solitaire");
        ASSERT_TRUE(stats);
        EXPECT_EQ(stats->GamesWon, 1);
        EXPECT_EQ(stats->GamesLost, 1);
        EXPECT_EQ(stats->MinTimeToWin, 100);
        EXPECT_EQ(stats->MaxTimeToWin, 100);
        EXPECT_EQ(stats->MinMovesToWin, 60);
        EXPECT_EQ(stats->Highscore, 10);
        EXPECT_EQ(stats->MaxWinStreak, 1);
        EXPECT_EQ(stats->AvgTimeToWin(), 100);
    }
    // Six rows from the list and the one with Won = 7 make the 7.
    EXPECT_EQ(log.Count("leave out 7 finished games"), 1u) << "said once";
    // The comparison with earlier wins skips the same rows; otherwise the 90 second rows would
    // beat the real win's 100.
    Entities::Game current;
    current.Kind = "Solitaire";
    auto best = GameRecords::BestAgainst(current);
    EXPECT_EQ(best.Moves, 60);
    EXPECT_EQ(best.Duration, 100);
}

TEST_F(GameRecordsTest, OnlyLossesShowTheNoWinValues) {
    Finish(false, {false, 10, 3, 0, 0});
    Sync();
    auto stats = GameStats::ForKind("Solitaire");
    ASSERT_TRUE(stats);
    // With no win to take a minimum from, both minima read 99999999, while the maximum, the high
    // score and the average read 0.
    EXPECT_EQ(stats->MinTimeToWin, 99999999);
    EXPECT_EQ(stats->MinMovesToWin, 99999999);
    EXPECT_EQ(stats->MaxTimeToWin, 0);
    EXPECT_EQ(stats->Highscore, 0);
    EXPECT_EQ(stats->AvgTimeToWin(), 0);
    // A variant without any rows gives an empty result, not one filled with zeros.
    EXPECT_FALSE(GameStats::ForKind("DealThreeSolitaire"));
}

TEST_F(GameRecordsTest, AGameGivenUpBeforeItsFirstMoveLeavesNoRecordAndKeepsTheStreak) {
    Finish(false, {true, 50, 40, 0, 0});
    // A loss with a MoveCount of 0 still returns a record, but it keeps Id 0 and no row is stored.
    // The next win therefore continues the streak from 1 to 2.
    auto abandoned = Finish(false, {false, 0, 0, 0, 0});
    ASSERT_NE(abandoned, nullptr);
    EXPECT_EQ(abandoned->Id, 0);
    Sync();
    EXPECT_EQ(GameStats::ForKind("Solitaire")->GamesLost, 0);
    EXPECT_EQ(Finish(false, {true, 50, 40, 0, 0})->WinStreak, 2);
}

TEST_F(GameRecordsTest, AWinIsRecordedOnceAndRemovesTheStoredGame) {
    auto game = NewGame(77);
    game->DealCardsFromWasteStack();
    auto first = game->PersistenceManager().OnGameWon(*game);
    ASSERT_NE(first, nullptr);
    // Reporting the same win again returns null and adds no row, so GamesWon stays at 1 below.
    EXPECT_EQ(game->PersistenceManager().OnGameWon(*game), nullptr);
    game->DealCardsFromWasteStack();  // ignored: the game is over
    Sync();
    EXPECT_EQ(GameStats::ForKind("Solitaire")->GamesWon, 1);
    EXPECT_EQ(first->GameId, game->Entity()->Id);
    EXPECT_EQ(GameRecords::FirstForGame(game->Entity()->Id)->Id, first->Id);
    EXPECT_EQ(Connection::Instance().GetSqliteConnection().execAndGet("SELECT COUNT(*) FROM GameStateGame").getInt(), 0);
}

TEST_F(GameRecordsTest, BestAgainstAggregatesEarlierWinsOfTheVariant) {
    // Without an earlier win the result is an empty record, recognisable by its Id of 0.
    EXPECT_EQ(GameRecords::BestAgainst(Entities::Game{.Kind = "Solitaire"}).Id, 0);
    auto a = Finish(false, {true, 200, 90, 0, 700});
    auto b = Finish(false, {true, 120, 110, 0, 400});
    Finish(false, {false, 10, 5, 0, 9999});
    Finish(true, {true, 5, 5, 0, 99999});
    auto current = Finish(false, {true, 50, 10, 0, 50000});
    Sync();
    // The best values are taken field by field and can come from different games: 90 moves and 700
    // points from the first win, 120 seconds from the second. The loss, the other variant's win
    // and the current game itself stay out, though each has some better number.
    auto best = GameRecords::BestAgainst(*current);
    EXPECT_EQ(best.Id, b->Id);
    EXPECT_EQ(best.Moves, 90);
    EXPECT_EQ(best.Score, 700);
    EXPECT_EQ(best.Duration, 120);
    // A game with no Id of its own excludes nothing, so the 50 second win now counts as an earlier
    // one.
    Entities::Game unsaved{.Kind = "Solitaire"};
    EXPECT_EQ(GameRecords::BestAgainst(unsaved).Duration, 50);
    (void)a;
}

TEST_F(GameRecordsTest, DeleteAllClearsEvenRecordsStillQueued) {
    Finish(false, {true, 10, 10, 0, 10});
    Finish(true, {false, 10, 10, 0, 10});
    GameRecords::DeleteAll();  // the two records may not be written yet
    EXPECT_FALSE(GameStats::ForKind("Solitaire"));
    EXPECT_FALSE(GameStats::ForKind("DealThreeSolitaire"));
    // Were the first win still stored, this streak would be 2.
    EXPECT_EQ(Finish(false, {true, 10, 10, 0, 10})->WinStreak, 1);
}

TEST_F(GameRecordsTest, AWonDailyChallengeMovesTheCounters) {
    auto& prefs = Preferences::Instance();
    prefs.SetDailyCount(3);
    prefs.SetDailyStreak(1);
    auto today = DateTime::LocalDate(DateTime::Now());
    auto yesterday = DateTime::AddDays(today, -1);
    auto& db = Connection::Instance().GetSqliteConnection();
    // Starting from a streak of 1, winning today's challenge raises it to 2. Winning yesterday's
    // leaves it at 2, yet both wins add to the count, which goes from 3 to 5.
    for (auto [date, expectStreak] : {std::pair{today, 2}, std::pair{yesterday, 2}}) {
        auto game = NewGame(300 + date.day);
        game->DealCardsFromWasteStack();
        // Lets the writer finish with the new game before this thread inserts the row that ties
        // the challenge to the game's Id.
        Sync();
        db.exec(fmt::format("INSERT INTO DailyChallenge (ChallengeDate, Deck, Deck3, GameId) VALUES ('{} 00:00:00', '', '', {})",
                            DateTime::ToIsoDate(date), game->Entity()->Id));
        game->PersistenceManager().OnGameWon(*game);
        EXPECT_EQ(prefs.DailyStreak(), expectStreak);
    }
    EXPECT_EQ(prefs.DailyCount(), 5);
    // A win that is no challenge changes nothing.
    auto plain = NewGame(999);
    plain->PersistenceManager().OnGameWon(*plain);
    EXPECT_EQ(prefs.DailyCount(), 5);
}

}  // namespace solitaire
