#pragma once
#include "engine/FinishedGame.h"
#include "engine/ScoringSetup.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace solitaire {

class Solitaire;

// One day's challenge (a row of the table DailyChallenge): the same deal for every player on
// that date, in a draw-one and a draw-three form, and the game-in-progress Id of the game
// that plays it (0 until one was started; stored as NULL).
struct DailyChallenge {
    int64_t Id = 0;
    DateTime::Date ChallengeDate;  // the local calendar day
    std::string Deck;
    std::string Deck3;
    int64_t GameId = 0;

    // Fills Deck and Deck3 from the date (the date's certified winnable deal for draw one and
    // for draw three), then re-seeds the shared generator from the current millisecond so
    // that later random deals are not tied to the date.
    void GenerateDecks();
    // A new, unsaved record for that date with both decks.
    static std::shared_ptr<DailyChallenge> GenerateDaily(DateTime::Date date);

    // Day of the year (1 to 366) + 1000 x year: 3 January 2025 gives 2025003.
    static int32_t SeedFor(DateTime::Date date);
    // year x 12 + month, to compare months across year ends.
    static int TotalMonth(DateTime::Date date);
    // "yyyy-MM-dd 00:00:00", the stored form of a challenge date.
    static std::string DateText(DateTime::Date date);
};

// The daily challenge model. Reads, the clean-up and the creation of records run on the
// calling (main) thread; the save of a new record and the linking run on the writer thread,
// in the order they were scheduled.
namespace DailyChallenges {

// The challenge of that day, created (and its save scheduled) when missing.
std::shared_ptr<DailyChallenge> GetDailyChallenge(DateTime::Date date);
// The challenge played by that game-in-progress Id, or nullptr.
std::shared_ptr<DailyChallenge> GetDailyChallenge(int64_t gameId);
// The stored row of that day, or nullptr; never creates.
std::shared_ptr<DailyChallenge> GetDailyChallengeFromDB(DateTime::Date date);
// The first finished-game record of that game-in-progress Id, or nullptr.
std::shared_ptr<Entities::Game> GetGameFromDB(int64_t gameId);

bool CheckSolved(DateTime::Date date);
bool CheckSolved(int64_t gameId);
// Day numbers, ascending, of the solved stored challenges of the date's month and year.
std::vector<int> CheckMonthSolved(DateTime::Date date);
// Deletes every stored challenge more than monthWindow months before today's month.
void CleanupOld(int monthWindow);
// Insert-or-replace by Id; a new record gets its Id at once.
void Save(DailyChallenge& challenge);

// The deck text to deal for the challenge in the current draw mode (Deck3 for draw three).
std::string DeckFor(const DailyChallenge& challenge, bool dealThree);
// A new game dealt from that deck, scored as `scoring` says (no manager yet: the caller
// installs the real one, then schedules the link).
std::unique_ptr<Solitaire> DealChallenge(const DailyChallenge& challenge, bool dealThree,
                                         const ScoringSetup& scoring = {});
// Schedules, after everything already queued (the new game's first writes, the challenge's own
// save), the link of the challenge to the game: unless the stored challenge is already solved
// by its linked game, its GameId becomes gameId and it is saved.
void ScheduleLink(const std::shared_ptr<DailyChallenge>& challenge, int64_t gameId);

// The streak rule of the daily panel: when yesterday's challenge is not solved, DailyStreak
// becomes 1 if today's is solved and 0 otherwise; a solved yesterday leaves it alone.
void RefreshStreak();

DateTime::Date Today();

}  // namespace DailyChallenges

}  // namespace solitaire
