// Counters kept by finished games and daily challenges come back from the database and the
// settings file with whatever a damaged or edited file holds: the next game steps them without
// overflow (the sanitizer build turns an overflow into a failure).
#include "TestSupport.h"

#include "persistence/GameRecords.h"
#include "persistence/Preferences.h"

#include <climits>

namespace solitaire {

using testsupport::DatabaseTest;
using testsupport::NewGame;

namespace {
// Rows are inserted with plain SQL, past the manager, because no real play could bring a streak to
// these values.
class ExtremeStoredCountersTest : public DatabaseTest {
protected:
    void StoreFinishedGame(bool won, int winStreak, int loseStreak) {
        Connection::Instance().GetSqliteConnection().exec(fmt::format(
            "INSERT INTO Game (FinishedAt, GameId, Kind, Won, Duration, Moves, Undos, Score, WinStreak, LoseStreak, "
            "DeckSeed, DeckIsWinnable, Hints) VALUES ('2026-01-01 00:00:00', 1, 'Solitaire', {}, 60, 80, 0, 0, {}, {}, 1, 1, 0)",
            won ? 1 : 0, winStreak, loseStreak));
    }
};
}  // namespace

// The streak is read from the last stored game and stepped by one, stopping at INT_MAX.
TEST_F(ExtremeStoredCountersTest, StreaksOfTheLastGameStepWithoutOverflow) {
    struct Case {
        int stored;
        bool won;
        int expected;
    };
    // INT_MAX stays where it is, while INT_MIN is stepped like any other number, to INT_MIN + 1.
    // The ordinary case, 41 to 42, shows that the limit does not hold back normal streaks.
    const Case cases[] = {{INT_MAX, true, INT_MAX}, {INT_MAX, false, INT_MAX}, {INT_MIN, true, INT_MIN + 1},
                          {INT_MIN, false, INT_MIN + 1}, {41, false, 42}};
    int seed = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.won ? " won" : " lost"));
        // Without this the record of the previous case would remain beside the row inserted next,
        // and the streak could continue from the wrong one.
        GameRecords::DeleteAll();
        // Only the streak that the coming result continues gets the extreme value; the opposite
        // one is 0.
        StoreFinishedGame(c.won, c.won ? c.stored : 0, c.won ? 0 : c.stored);
        auto game = NewGame(seed++);
        game->DealCardsFromWasteStack();  // a move, so that a loss counts
        auto record = c.won ? game->PersistenceManager().OnGameWon(*game) : game->PersistenceManager().OnGameLost(*game);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(c.won ? record->WinStreak : record->LoseStreak, c.expected);
        Sync();
    }
}

// The daily count and streak come from the preferences and not from the last game, so they need
// their own check of the same limit.
TEST_F(ExtremeStoredCountersTest, DailyCountersStepWithoutOverflow) {
    auto& prefs = Preferences::Instance();
    auto& db = Connection::Instance().GetSqliteConnection();
    int seed = 600;
    for (int stored : {INT_MAX, INT_MIN}) {
        SCOPED_TRACE(stored);
        prefs.SetDailyCount(stored);
        prefs.SetDailyStreak(stored);
        auto game = NewGame(seed++);
        game->DealCardsFromWasteStack();
        Sync();
        // The manager knows a daily win by the row that holds the game's id. It is dated today
        // because a win of an older challenge leaves the streak alone, and then the streak would
        // not be stepped here.
        db.exec(fmt::format("INSERT INTO DailyChallenge (ChallengeDate, Deck, Deck3, GameId) VALUES ('{} 00:00:00', '', '', {})",
                            DateTime::ToIsoDate(DateTime::LocalDate(DateTime::Now())), game->Entity()->Id));
        game->PersistenceManager().OnGameWon(*game);
        // Count and streak start from the same value and follow the same rule, so one expected
        // number serves both.
        const int expected = stored == INT_MAX ? INT_MAX : INT_MIN + 1;
        EXPECT_EQ(prefs.DailyCount(), expected);
        EXPECT_EQ(prefs.DailyStreak(), expected);
        Sync();
    }
}

}  // namespace solitaire
