/*
 * Checks the engine's scoring, clock and end of game on small hand-laid tables, comparing scores,
 * counters and raised events with fixed numbers. A typical test makes a game with EmptyTable,
 * places a few cards with Lay, subscribes to the events it needs, plays moves and then compares.
 * Handlers are attached before the move under test, because they see only what is raised after
 * that. Card ids give rank, then suit, with 14 as the ace and 13 as the king, so 14:1 is the ace
 * of suit 1.
 */
#include <gtest/gtest.h>

#include "RecordingManager.h"
#include "TestTable.h"
#include "platform/Log.h"

namespace solitaire {

using namespace TestTable;

// Vegas opens 52 down. Plain Vegas ignores the carried 100 and starts at -52, while the cumulative
// mode starts from it: 100 - 52 = 48. Only that mode changes the carried value at the deal.
TEST(Scoring, OpeningScoresByMode) {
    const struct {
        bool vegas, cumulative;
        int carried;
        ScoreType mode;
        int score;
        int carriedAfter;
    } cases[] = {
        {false, false, 100, ScoreType::Standard, 0, 100},
        {true, false, 100, ScoreType::Vegas, -52, 100},
        {true, true, 100, ScoreType::VegasCumulative, 48, 48},
        {false, true, 100, ScoreType::Standard, 0, 100},  // a Standard game keeps the carried score
    };
    for (const auto& c : cases) {
        const ScoringSetup scoring = Scoring(c.vegas, c.cumulative, c.carried);
        Solitaire game(CanonicalDeck(), scoring);
        EXPECT_EQ(game.scoreType, c.mode);
        EXPECT_EQ(game.Score, c.score);
        // The charge leaves the game with the deal's save, before any play.
        CarriedScore carried(game, c.carried);
        game.DealCards();
        EXPECT_EQ(carried.value, c.carriedAfter);
        // The third argument makes a watch-only game. Its opening score is the same as the played
        // game's, so only the carried value can tell the two apart.
        Solitaire watched(CanonicalDeck(), scoring, true);
        CarriedScore untouched(watched, c.carried);
        watched.DealCards();
        EXPECT_EQ(watched.Score, c.score);
        EXPECT_EQ(untouched.value, c.carried);  // look-ahead games charge nothing
    }
}

TEST(Scoring, OnlyACumulativeVegasGameCarriesItsScore) {
    // Every change of a cumulative Vegas game's score leaves it; the other modes, the
    // cumulative switch left on included, never touch the carried score.
    const struct {
        bool vegas, cumulative;
        int carriedAfterMove;
    } cases[] = {
        {true, true, 53},     // 100 carried, 52 charged, 5 for the ace
        {true, false, 100},   // plain Vegas
        {false, true, 100},   // Standard with the cumulative switch on
        {false, false, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "vegas " << c.vegas << ", cumulative " << c.cumulative);
        // Nothing is dealt here, so the opening charge has not been handed out yet when the
        // listener is attached.
        auto game = EmptyTable(false, Scoring(c.vegas, c.cumulative, 100));
        CarriedScore carried(*game, 100);
        Lay(*game, "Tableau #0", {}, Cards({"14:1"}));
        // The king stays behind when the ace leaves, so the tableau is not empty after the move.
        Lay(*game, "Tableau #1", {}, Cards({"13:1"}));
        game->MoveCardOntoStack(C("14:1"), *game->Foundations[0]);
        // A single second after the first move costs no points, so this tick must leave the
        // carried value alone in all four modes.
        game->TickSecond();
        EXPECT_EQ(carried.value, c.carriedAfterMove);
        game->Undo();
        game->MoveCardOntoStack(C("14:1"), *game->Foundations[0]);
        // Undoing and repeating the move must not count the ace twice. The event hands over the
        // whole score, not a difference, so the carried value has to equal the game's own score.
        EXPECT_EQ(carried.value, c.cumulative && c.vegas ? game->Score : 100);
        const int before = carried.value;
        // From here on the game is a look-ahead: even a reward that would add 5 must not reach the
        // carried score.
        game->SetWatchOnly(true);
        game->TriggerScoreReward(5);
        EXPECT_EQ(carried.value, before);
    }
}

TEST(Scoring, TwoGamesInOneProcessKeepTheirScoringAndTheirEvents) {
    // Each game takes its scoring when it is made and announces only its own moves.
    auto vegas = EmptyTable(false, Scoring(true, true, 100));
    auto standard = EmptyTable();
    EXPECT_EQ(vegas->scoreType, ScoreType::VegasCumulative);
    EXPECT_EQ(standard->scoreType, ScoreType::Standard);
    // Both listeners start at 0, not at the carried 100, so any value a game hands out shows up as
    // a change.
    CarriedScore carriedByVegas(*vegas, 0), carriedByStandard(*standard, 0);
    int vegasMoves = 0, standardMoves = 0;
    vegas->OnMoveCountIncreased += [&] { ++vegasMoves; };
    standard->OnMoveCountIncreased += [&] { ++standardMoves; };
    Lay(*standard, "Waste", Cards({"2:0"}), {});
    standard->DealCardsFromWasteStack();
    standard->TickSecond();
    EXPECT_EQ(standardMoves, 1);
    EXPECT_EQ(vegasMoves, 0);
    EXPECT_EQ(carriedByStandard.value, 0);
    EXPECT_EQ(carriedByVegas.value, 0);
    // Counting a move is enough to hand out the carried score, even with no reward: the listener
    // goes from 0 to 100 - 52 = 48.
    vegas->TickMove();
    EXPECT_EQ(vegasMoves, 1);
    EXPECT_EQ(standardMoves, 1);
    EXPECT_EQ(carriedByVegas.value, 48);
}

TEST(Scoring, VegasFoundationMoveAndUndo) {
    auto game = EmptyTable(false, Vegas());
    Lay(*game, "Tableau #0", {}, Cards({"14:1"}));
    Lay(*game, "Tableau #1", {}, Cards({"13:1"}));
    EXPECT_EQ(game->Score, -52);
    game->MoveCardOntoStack(C("14:1"), *game->Foundations[0]);
    EXPECT_EQ(game->Score, -47);
    // Undo takes back the 5 for the ace and adds no penalty in Vegas, where the Undo reward is 0.
    game->Undo();
    EXPECT_EQ(game->Score, -52);
}

TEST(Scoring, StandardNeverGoesBelowZero) {
    auto game = EmptyTable();
    // A run that starts at 14 lays the ace first and goes on with 2, so this pile is ace, 2, 3
    // with the 3 on top, ready to move.
    Lay(*game, "Foundation #0", {}, SuitRun(1, 14, 3));
    Lay(*game, "Tableau #0", {}, Cards({"4:0"}));
    game->Score = 3;
    game->MoveCardOntoStack(C("3:1"), *game->Tableau[0]);
    // Leaving a foundation costs 15: 3 - 15 = -12, which is held at 0.
    EXPECT_EQ(game->Score, 0);
}

TEST(Scoring, RewardTable) {
    auto standard = EmptyTable();
    auto vegas = EmptyTable(false, Vegas());
    // Drawing three differs from the other Vegas game in one entry: recycling the waste costs 20
    // instead of nothing.
    auto three = EmptyTable(true, Vegas());
    // Entry i belongs to code i + 1. The 28000 is the time bonus of a game whose clock still
    // stands at 0.
    const int expectedStandard[] = {10, 10, 5, -15, -100, 5, 28000, -2, -2};
    const int expectedVegas[] = {5, 5, 0, -5, 0, 0, 28000, 0, -2};
    // The codes keep their numbers: 1 to 9 in the order of the table.
    const RewardCode codes[] = {RewardCode::TableauToFoundation, RewardCode::WasteToFoundation,
                                RewardCode::WasteToTableau,      RewardCode::FoundationToTableau,
                                RewardCode::RecycleWaste,        RewardCode::TurnUpTableauCard,
                                RewardCode::WinTimeBonus,        RewardCode::Undo,
                                RewardCode::TenSecondsPlayed};
    for (int i = 0; i < 9; ++i) {
        const RewardCode code = codes[i];
        EXPECT_EQ(static_cast<int>(code), i + 1);
        EXPECT_EQ(standard->GetReward(code), expectedStandard[i]) << i + 1;
        EXPECT_EQ(vegas->GetReward(code), expectedVegas[i]) << i + 1;
        EXPECT_EQ(three->GetReward(code), code == RewardCode::RecycleWaste ? -20 : expectedVegas[i]) << i + 1;
    }
    std::vector<std::string> lines;
    Logger::SetSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(standard->GetReward(static_cast<RewardCode>(42)), 0);
    // The sink refers to the local list, so it is removed before the ASSERT below, which can leave
    // the test early.
    Logger::SetSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Unrecognized action: 42"), std::string::npos);
}

TEST(Scoring, TimeBonus) {
    auto game = EmptyTable();
    // The values fit 700000 divided by the seconds, rounded down and capped at 28000: 20 would
    // give 35000 and is capped, 1401 gives 499. Zero seconds takes the cap too.
    const std::pair<int, int> cases[] = {{0, 28000}, {20, 28000}, {25, 28000}, {100, 7000},
                                         {700, 1000}, {1401, 499}, {7000, 100}};
    for (auto [seconds, bonus] : cases) {
        game->SecondsOfGameTime = seconds;
        EXPECT_EQ(game->GetReward(RewardCode::WinTimeBonus), bonus) << seconds;
    }
}

TEST(Clock, StartsWithTheFirstMoveAndStopsAtTheWin) {
    for (bool vegas : {false, true}) {
        auto game = EmptyTable(false, Scoring(vegas));
        Lay(*game, "Waste", Cards({"2:0", "3:0"}), {});
        int opening = game->Score;
        std::vector<int> times;
        game->OnGameTimeChanged += [&](int t) { times.push_back(t); };
        // No move has been made, so this tick neither advances the clock nor raises the time
        // event; the count of 10 below relies on that.
        game->TickSecond();
        EXPECT_EQ(game->SecondsOfGameTime, 0);
        game->DealCardsFromWasteStack();
        // One point above the opening makes the clamp visible. The tenth second costs 2, so Vegas
        // goes from -51 to -53, while Standard goes from 1 to -1 and is held at 0.
        game->Score = opening + 1;
        for (int i = 0; i < 10; ++i) game->TickSecond();
        EXPECT_EQ(game->SecondsOfGameTime, 10);
        EXPECT_EQ(times.size(), 10u);
        EXPECT_EQ(game->Score, vegas ? opening - 1 : 0);  // -2, clamped at 0 in Standard
        game->Won = true;
        game->TickSecond();
        EXPECT_EQ(game->SecondsOfGameTime, 10);
    }
}

TEST(Clock, NotifyAboutScoreAndTimeReportsEverything) {
    auto game = EmptyTable();
    game->Score = 7;
    game->SecondsOfGameTime = 8;
    game->MoveCount = 9;
    std::vector<std::string> seen;
    game->OnGameScoreChanged += [&](int v) { seen.push_back("score " + std::to_string(v)); };
    game->OnGameTimeChanged += [&](int v) { seen.push_back("time " + std::to_string(v)); };
    game->OnMoveCountChanged += [&](int v) { seen.push_back("moves " + std::to_string(v)); };
    game->OnWatchOnlyChanged += [&](bool v) { seen.push_back(v ? "watch" : "play"); };
    game->NotifyAboutScoreAndTime();
    // The order counts as well as the values: score, time, moves, then the watch-only flag, which
    // is reported even when it is false.
    EXPECT_EQ(seen, (std::vector<std::string>{"score 7", "time 8", "moves 9", "play"}));
}

TEST(Win, IsRecordedOnce) {
    auto game = EmptyTable();
    for (int s = 0; s < 4; ++s) Lay(*game, ("Foundation #" + std::to_string(s)).c_str(), {}, SuitRun(s, 14, 13));
    // Takes the last king off its foundation, so a single move from the tableau completes the
    // game.
    game->Foundations[3]->FaceUp.pop_back();
    Lay(*game, "Tableau #0", {}, Cards({"13:3"}));
    auto manager = std::make_shared<RecordingManager>();
    game->ReplacePersistenceManager(manager);
    // At 100 seconds the time bonus is 700000 / 100 = 7000.
    game->SecondsOfGameTime = 100;
    int wins = 0;
    std::shared_ptr<Entities::Game> record;
    game->OnGameWon += [&](std::shared_ptr<Entities::Game> r) {
        ++wins;
        record = r;
    };

    game->MoveCardOntoStack(C("13:3"), *game->Foundations[3]);
    EXPECT_TRUE(game->Won);
    EXPECT_EQ(wins, 1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Score, 10 + 7000);  // the record takes the score with the bonus
    EXPECT_EQ(game->Score, 7010);

    // The king leaves and comes back: the same win is not recorded again.
    game->MoveCardOntoStack(C("13:3"), *game->Tableau[0]);
    game->MoveCardOntoStack(C("13:3"), *game->Foundations[3]);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(manager->Count("OnGameWon"), 1);
    // The king's way out costs 15 and its return earns 10, giving 7005. The 7000 bonus is not paid
    // a second time.
    EXPECT_EQ(game->Score, 7010 - 15 + 10);
}

TEST(Win, LostGameIsReportedWithTheManagersRecord) {
    auto game = EmptyTable();
    std::vector<bool> lost;
    // Notes only whether a record came along. The event is raised in both cases, so a listener has
    // to cope with a null record.
    game->OnGameLost += [&](std::shared_ptr<Entities::Game> r) { lost.push_back(r != nullptr); };
    game->TriggerGameLost();  // the dummy manager writes nothing
    game->ReplacePersistenceManager(std::make_shared<RecordingManager>());
    game->TriggerGameLost();
    EXPECT_EQ(lost, (std::vector<bool>{false, true}));
}

}  // namespace solitaire
