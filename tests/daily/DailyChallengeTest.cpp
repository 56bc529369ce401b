/*
 * Runs daily challenges against a real SQLite database in a temporary folder, with the date held
 * at 1 March 2025 and the settings kept in memory. The fixture's Start fetches or creates a day's
 * challenge, deals it and schedules the link from the challenge row to the new game; Win and Lose
 * then end that game. Links are written by scheduled work, so a test that reads GameId or the
 * solved days calls Sync first. Count and streak are read through Preferences, while rows are
 * checked through DailyChallenges or with plain SQL.
 */
#include "daily/DailyChallenge.h"

#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/DailyLinks.h"
#include "persistence/GameStateStore.h"
#include "persistence/PersistenceManager.h"
#include "persistence/Preferences.h"
#include "platform/SettingsStore.h"
#include "solver/CertifiedDeal.h"
#include "solver/Replay.h"
#include "tests/support/LogCapture.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

namespace solitaire {

namespace fs = std::filesystem;
using DateTime::Date;

class DailyChallengeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs in parallel processes out of each other's
        // folder.
        folder = fs::temp_directory_path() / fmt::format("daily-{}-{}", ::getpid(),
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left a folder behind; an old row in it
        // would break the tests that expect an empty table.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The connection is a singleton shared by the tests, so it must be pointed at the new
        // folder before anything reads or writes a challenge.
        Connection::Instance().SetPersistentDataPath(folder.string());
        // A new store for each test: a count or streak carried over would break expectations such
        // as a DailyCount of exactly 1.
        Settings::Install(std::make_shared<MemorySettingsStore>());
        // Noon UTC is the same calendar day in nearly every zone.
        SetToday({2025, 3, 1});
    }
    void TearDown() override {
        // Scheduled work may still be using the database, so it has to finish before the folder is
        // deleted below.
        Connection::Instance().WaitForScheduledWork();
        // The fixed date is shared state too; an empty value takes it away so that it does not
        // reach later tests.
        DateTime::SetNowForTesting(std::nullopt);
        fs::remove_all(folder);
    }
    static void SetToday(Date d) { DateTime::SetNowForTesting(DateTime::FromUtc(d.year, d.month, d.day, 12)); }
    static void Sync() { Connection::Instance().WaitForScheduledWork(); }

    // What the application flow does to start a challenge.
    std::unique_ptr<Solitaire> Start(Date date) {
        // The order matters: the challenge must exist before it is dealt, and the game must exist
        // before its Id can be linked. The draw preference is read here, so a test has to set it
        // before calling Start. The link is only scheduled and may not be in the database when
        // Start returns.
        GameStateStore::Cleanup();
        auto challenge = DailyChallenges::GetDailyChallenge(date);
        Preferences::Instance().SetStatus(Preferences::DailyInfoText(date), GameType::DailyChallenge);
        auto game = DailyChallenges::DealChallenge(*challenge, Preferences::Instance().DealThreeCards());
        game->ReplacePersistenceManager(std::make_shared<PersistenceManager>());
        DailyChallenges::ScheduleLink(challenge, game->Entity()->Id);
        return game;
    }
    // Makes one move and then triggers the result directly, so the deal need not be played to its
    // end. Win does the same.
    static void Lose(Solitaire& game) {
        game.DealCardsFromWasteStack();
        game.TriggerGameLost();
    }
    static void Win(Solitaire& game) {
        game.DealCardsFromWasteStack();
        game.TriggerGameWon();
    }
    fs::path folder;
    // Bound when the fixture is constructed, which is before SetUp installs the store; the values
    // themselves are read later, through calls.
    Preferences& prefs = Preferences::Instance();
};

TEST_F(DailyChallengeTest, SeedsComeFromTheDate) {
    // The seed is the year times 1000 plus the day of the year: 2024 is a leap year, so 31
    // December is day 366 and gives 2024366, against 2023365 a year earlier.
    EXPECT_EQ(DailyChallenge::SeedFor({2024, 12, 31}), 2024366);
    EXPECT_EQ(DailyChallenge::SeedFor({2025, 1, 1}), 2025001);
    EXPECT_EQ(DailyChallenge::SeedFor({2025, 1, 3}), 2025003);
    EXPECT_EQ(DailyChallenge::SeedFor({2023, 12, 31}), 2023365);
    // Months are numbered across years: December to January is one step, and the day plays no
    // part.
    EXPECT_EQ(DailyChallenge::TotalMonth({2025, 1, 9}) - DailyChallenge::TotalMonth({2024, 12, 9}), 1);
}

TEST_F(DailyChallengeTest, TheSameDateAlwaysGivesTheSameDecks) {
    auto a = DailyChallenge::GenerateDaily({2025, 1, 3});
    auto b = DailyChallenge::GenerateDaily({2025, 1, 3});
    auto other = DailyChallenge::GenerateDaily({2025, 1, 4});
    EXPECT_EQ(a->Deck, b->Deck);
    // This day's draw-one deal also serves for draw three; 5 January, in the next test, is a day
    // when it does not.
    EXPECT_EQ(a->Deck3, a->Deck);
    EXPECT_NE(a->Deck, other->Deck);
    EXPECT_EQ(Deck::DeserializeFromString(a->Deck).Cards.size(), 52u);
    EXPECT_EQ(a->Deck, Solitaire::GenerateSolvableDeck(2025003).SerializeToString());
}

TEST_F(DailyChallengeTest, EachDeckIsCertifiedForItsDrawMode) {
    // The generator's draw-one deal of 5 January 2025 cannot be won in draw three: that
    // day's draw-three deck is the next certified candidate of the same seed.
    auto challenge = DailyChallenge::GenerateDaily({2025, 1, 5});
    const std::string generated = Solitaire::GenerateSolvableDeck(2025005).SerializeToString();
    EXPECT_EQ(challenge->Deck, generated);
    EXPECT_NE(challenge->Deck3, generated);
    for (bool dealThree : {false, true}) {
        Deck deck = Deck::DeserializeFromString(dealThree ? challenge->Deck3 : challenge->Deck);
        EXPECT_TRUE(deck.isWinnable);
        // The draw-three deck keeps the day's seed even when it is a later candidate, so the seed
        // alone does not tell the two decks apart.
        EXPECT_EQ(deck.deckSeed, 2025005);
        solver::Result result = solver::SolveDeal(deck, dealThree, ScoreType::Standard, CertifiedDeals::kPositionBudget);
        // Stops here on failure, because the replay below needs the steps of a found solution.
        ASSERT_EQ(result.verdict, solver::Verdict::Winnable) << dealThree;
        EXPECT_TRUE(solver::ReplayDeal(deck, dealThree, ScoreType::Standard, result.steps).Ok()) << dealThree;
    }
    EXPECT_EQ(solver::SolveDeal(Deck::DeserializeFromString(generated), true).verdict, solver::Verdict::Impossible);
}

TEST_F(DailyChallengeTest, AChallengeIsCreatedOnceAndFoundByDateAndByGame) {
    EXPECT_EQ(DailyChallenges::GetDailyChallengeFromDB({2025, 3, 1}), nullptr);
    auto created = DailyChallenges::GetDailyChallenge({2025, 3, 1});
    // The Id is already set when the call returns, before any Sync.
    EXPECT_NE(created->Id, 0);
    Sync();
    auto stored = DailyChallenges::GetDailyChallengeFromDB({2025, 3, 1});
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Id, created->Id);
    EXPECT_EQ(stored->Deck, created->Deck);
    EXPECT_EQ(DailyChallenges::GetDailyChallenge({2025, 3, 1})->Id, created->Id);
    auto& db = Connection::Instance().GetSqliteConnection();
    EXPECT_EQ(db.execAndGet("SELECT ChallengeDate FROM DailyChallenge").getString(), "2025-03-01 00:00:00");
    // The column is NULL, not 0, until a game is linked.
    EXPECT_TRUE(db.execAndGet("SELECT GameId IS NULL FROM DailyChallenge").getInt());

    auto game = Start({2025, 3, 1});
    Sync();
    auto byGame = DailyChallenges::GetDailyChallenge(game->Entity()->Id);
    ASSERT_NE(byGame, nullptr);
    EXPECT_EQ(byGame->Id, created->Id);
    // Here the argument is a game id, not a date; an id without a challenge gives null.
    EXPECT_EQ(DailyChallenges::GetDailyChallenge(int64_t(987654)), nullptr);
}

TEST_F(DailyChallengeTest, ARowWithoutDecksGetsThemBackWhenFetched) {
    // Plain SQL makes a row that has its date but empty decks.
    Connection::Instance().GetSqliteConnection().exec(
        "INSERT INTO DailyChallenge (ChallengeDate, Deck, Deck3) VALUES ('2025-02-10 00:00:00', '', '')");
    auto challenge = DailyChallenges::GetDailyChallenge({2025, 2, 10});
    EXPECT_EQ(challenge->Deck, DailyChallenge::GenerateDaily({2025, 2, 10})->Deck);
}

TEST_F(DailyChallengeTest, ARowWithDamagedDecksIsMadeAgainFromItsDateAndMended) {
    const std::string fullDeck = DailyChallenge::GenerateDaily({2025, 2, 10})->Deck;
    // The right number of cards, but the same ace 52 times: counting cards would not reveal the
    // damage.
    std::string aces = "14:0";
    for (int i = 1; i < 52; ++i) aces += ",14:0";
    // The card list ends at the first semicolon. Adding 2:0 makes 53 cards, one of them a
    // duplicate.
    std::string fiftyThree = fullDeck.substr(0, fullDeck.find(';')) + ",2:0";
    const std::pair<std::string, std::string> damaged[] = {
        {"14:0,2:0", "14:0,2:0"}, {aces, aces}, {"garbage", "garbage"}, {fiftyThree, fiftyThree},
        {fullDeck, "garbage"},  // one good deck is not enough: the other one is dealt in draw three
    };
    for (const auto& [deck, deck3] : damaged) {
        SCOPED_TRACE(deck.substr(0, 20) + " / " + deck3.substr(0, 20));
        auto& db = Connection::Instance().GetSqliteConnection();
        // Each case starts from an empty table, so the count of 1 below shows that the row was
        // mended in place and not added again.
        db.exec("DELETE FROM DailyChallenge");
        SQLite::Statement insert(db, "INSERT INTO DailyChallenge (ChallengeDate, Deck, Deck3, GameId) VALUES "
                                     "('2025-02-10 00:00:00', ?, ?, 77)");
        insert.bind(1, deck);
        insert.bind(2, deck3);
        insert.exec();
        LogCapture log;
        auto challenge = DailyChallenges::GetDailyChallenge({2025, 2, 10});
        EXPECT_EQ(challenge->Deck, fullDeck);
        EXPECT_EQ(challenge->Deck3, DailyChallenge::GenerateDaily({2025, 2, 10})->Deck3);
        EXPECT_TRUE(log.Contains("2025-02-10")) << "the mended row is logged";
        Sync();
        EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM DailyChallenge").getInt(), 1);
        EXPECT_EQ(db.execAndGet("SELECT Deck FROM DailyChallenge").getString(), fullDeck);
        EXPECT_EQ(db.execAndGet("SELECT Deck3 FROM DailyChallenge").getString(), challenge->Deck3);
        EXPECT_EQ(db.execAndGet("SELECT GameId FROM DailyChallenge").getInt(), 77) << "the link is kept";
        // Only the last pair has two different texts, so it is dealt in draw three, the mode whose
        // deck was damaged; the others are dealt in draw one.
        EXPECT_NO_THROW(DailyChallenges::DealChallenge(*challenge, deck3 != deck));
    }
}

TEST_F(DailyChallengeTest, ADayStoredTwiceCountsOnce) {
    auto game = Start({2025, 2, 3});
    Win(*game);
    Sync();
    auto& db = Connection::Instance().GetSqliteConnection();
    // Copies the won row without its Id, so both rows name the same day and the same won game.
    db.exec("INSERT INTO DailyChallenge (ChallengeDate, Deck, Deck3, GameId) SELECT ChallengeDate, Deck, Deck3, GameId "
            "FROM DailyChallenge");
    ASSERT_EQ(db.execAndGet("SELECT COUNT(*) FROM DailyChallenge").getInt(), 2);
    EXPECT_EQ(DailyChallenges::CheckMonthSolved({2025, 2, 1}), (std::vector<int>{3}));
}

TEST_F(DailyChallengeTest, LosingThenWinningMovesTheLinkAndCountsOnce) {
    auto first = Start({2025, 3, 1});
    Lose(*first);
    // A lost game does not hold the day: starting again moves the link to the second game.
    auto second = Start({2025, 3, 1});
    Sync();
    EXPECT_EQ(DailyChallenges::GetDailyChallengeFromDB({2025, 3, 1})->GameId, second->Entity()->Id);
    EXPECT_FALSE(DailyChallenges::CheckSolved(Date{2025, 3, 1}));
    Win(*second);
    Sync();
    EXPECT_TRUE(DailyChallenges::CheckSolved(Date{2025, 3, 1}));
    EXPECT_EQ(prefs.DailyCount(), 1);
    EXPECT_EQ(prefs.DailyStreak(), 1);

    // Replaying the solved challenge and winning again changes nothing.
    auto replay = Start({2025, 3, 1});
    Win(*replay);
    Sync();
    EXPECT_EQ(prefs.DailyCount(), 1);
    EXPECT_EQ(prefs.DailyStreak(), 1);
    // Once solved, the day stays linked to the game that won it; neither the replay's start nor
    // its win takes the link over.
    EXPECT_EQ(DailyChallenges::GetDailyChallengeFromDB({2025, 3, 1})->GameId, second->Entity()->Id);
}

TEST_F(DailyChallengeTest, AQuickWinStillCounts) {
    auto game = Start({2025, 3, 1});  // won before the writer ran a single pass
    Win(*game);
    // There is no Sync before this check, so the win must be counted even if its link is not yet
    // written.
    EXPECT_EQ(prefs.DailyCount(), 1);
}

TEST_F(DailyChallengeTest, AWinLandingAfterTheLinkRanButBeforeItsPassCommittedWaitsForIt) {
    auto game = Start({2025, 3, 1});
    const int64_t gameId = game->Entity()->Id;
    const std::string path = Connection::Instance().DatabasePath();
    // Runs after the link, in its pass as a rule: what a win on the main thread would meet now.
    std::optional<bool> winWaits, winSeesTheLink;
    // The work fills local variables by reference, so the Sync below must come before they are
    // read or go out of scope.
    Connection::Instance().Schedule([&] {
        winWaits = DailyLinks::IsPending(gameId);
        // A second connection sees only committed rows. A link written in a pass that is still
        // open is invisible to it, and then IsPending has to be true.
        SQLite::Database reader(path, SQLite::OPEN_READONLY);
        SQLite::Statement linked(reader, "SELECT COUNT(*) FROM DailyChallenge WHERE GameId = ?");
        linked.bind(1, gameId);
        winSeesTheLink = linked.executeStep() && linked.getColumn(0).getInt() > 0;
    });
    Sync();
    // Checks that both values were filled in, not that they are true; the next line looks at the
    // values.
    ASSERT_TRUE(winWaits && winSeesTheLink);
    EXPECT_TRUE(*winWaits || *winSeesTheLink) << "a win now would neither wait for the link nor see it";
    EXPECT_FALSE(DailyLinks::IsPending(gameId)) << "once committed, no win waits";
    Win(*game);
    EXPECT_EQ(prefs.DailyCount(), 1);
}

TEST_F(DailyChallengeTest, WinningYesterdaysChallengeTodayCountsButKeepsTheStreak) {
    auto game = Start({2025, 2, 28});
    Win(*game);
    Sync();
    EXPECT_EQ(prefs.DailyCount(), 1);
    // The streak stays at 0 because the day won is 28 February, not today.
    EXPECT_EQ(prefs.DailyStreak(), 0);
}

TEST_F(DailyChallengeTest, DrawThreeDealsTheThreeCardDeck) {
    prefs.SetDealThreeCards(true);
    auto game = Start({2025, 3, 1});
    EXPECT_TRUE(game->IsDealThree());
    EXPECT_EQ(game->Deck->SerializeToString(), DailyChallenges::GetDailyChallenge({2025, 3, 1})->Deck3);
}

TEST_F(DailyChallengeTest, CleanupKeepsTheCalendarWindow) {
    for (Date d : {Date{2024, 11, 30}, Date{2024, 12, 31}, Date{2025, 1, 1}, Date{2025, 2, 14}, Date{2025, 3, 1}}) {
        DailyChallenge c;
        c.ChallengeDate = d;
        DailyChallenges::Save(c);
    }
    // With today at 1 March 2025, two months back reaches 1 January: that day stays, and 31
    // December, one day earlier, goes.
    DailyChallenges::CleanupOld(2);
    auto& db = Connection::Instance().GetSqliteConnection();
    SQLite::Statement left(db, "SELECT ChallengeDate FROM DailyChallenge ORDER BY ChallengeDate");
    std::vector<std::string> dates;
    while (left.executeStep()) dates.push_back(left.getColumn(0).getString().substr(0, 10));
    EXPECT_EQ(dates, (std::vector<std::string>{"2025-01-01", "2025-02-14", "2025-03-01"}));
}

TEST_F(DailyChallengeTest, MonthSolvedListsTheWonDaysInOrder) {
    EXPECT_TRUE(DailyChallenges::CheckMonthSolved({2025, 2, 1}).empty());
    for (int day : {20, 3, 11}) {
        auto game = Start({2025, 2, day});
        if (day == 11) Lose(*game);
        else Win(*game);
    }
    Sync();
    // The 27 only selects the month. The days were played as 20, 3, 11 and come back sorted,
    // without the lost 11th.
    EXPECT_EQ(DailyChallenges::CheckMonthSolved({2025, 2, 27}), (std::vector<int>{3, 20}));
    EXPECT_TRUE(DailyChallenges::CheckMonthSolved({2024, 2, 1}).empty());
}

// Three cases, each starting from a streak of 5: neither day solved gives 0, only today solved
// gives 1, and both solved leaves 5 as it is.
TEST_F(DailyChallengeTest, ThePanelResetsTheStreakWhenYesterdayIsUnsolved) {
    prefs.SetDailyStreak(5);
    DailyChallenges::RefreshStreak();
    EXPECT_EQ(prefs.DailyStreak(), 0);
    auto today = Start({2025, 3, 1});
    Win(*today);
    // RefreshStreak looks for solved days, so the link must be written before it runs.
    Sync();
    prefs.SetDailyStreak(5);
    DailyChallenges::RefreshStreak();
    EXPECT_EQ(prefs.DailyStreak(), 1);
    auto yesterday = Start({2025, 2, 28});
    Win(*yesterday);
    Sync();
    prefs.SetDailyStreak(5);
    DailyChallenges::RefreshStreak();
    EXPECT_EQ(prefs.DailyStreak(), 5);
}

}  // namespace solitaire
