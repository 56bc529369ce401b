#include "daily/DailyChallenge.h"

#include "cards/Deck.h"

#include "engine/DealThreeSolitaire.h"
#include "persistence/Connection.h"
#include "persistence/DailyLinks.h"
#include "persistence/GameRecords.h"
#include "persistence/Preferences.h"
#include "persistence/RowIds.h"
#include "persistence/SqlBinding.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "solver/CertifiedDeal.h"

#include <fmt/format.h>

#include <map>

namespace solitaire {

using namespace SqlBinding;

namespace {
// Read takes the columns by position, so their order here must match it.
constexpr const char* kSelect = "SELECT Id, ChallengeDate, Deck, Deck3, GameId FROM DailyChallenge";

std::optional<DateTime::Date> ParseDateText(const std::string& text) {
    // Ten characters cover the date: "2025-01-03 00:00:00" is cut to "2025-01-03".
    if (text.size() < 10) return std::nullopt;
    return DateTime::ParseIsoDate(text.substr(0, 10));
}

std::shared_ptr<DailyChallenge> Read(SQLite::Statement& s) {
    auto c = std::make_shared<DailyChallenge>();
    c->Id = Int64(s.getColumn(0));
    // A date that cannot be read becomes a default Date rather than failing the query.
    c->ChallengeDate = ParseDateText(Text(s.getColumn(1))).value_or(DateTime::Date{});
    c->Deck = Text(s.getColumn(2));
    c->Deck3 = Text(s.getColumn(3));
    c->GameId = Int64(s.getColumn(4));
    return c;
}

bool HasFullDecks(const DailyChallenge& c) { return Deck::IsFullDeckText(c.Deck) && Deck::IsFullDeckText(c.Deck3); }

// A row without decks gets them from its date (not saved: the row is as it was written). A
// row whose decks are not the 52 cards each once was damaged outside the game: dealing it
// would lose the day's game, so its decks are made again from the date and stored back.
void MendDecks(DailyChallenge& c) {
    if (c.Deck.empty()) {
        c.GenerateDecks();
        return;
    }
    if (HasFullDecks(c)) return;
    c.GenerateDecks();
    Logger::Warning(LogGroups::Gameplay, fmt::format("The stored decks of the daily challenge of {} are not a deck of 52 "
                                                     "cards; made again from its date",
                                                     DateTime::ToIsoDate(c.ChallengeDate)));
    Connection::Instance().Schedule([id = c.Id, deck = c.Deck, deck3 = c.Deck3] {
        auto& s = Connection::Instance().Prepared("UPDATE DailyChallenge SET Deck = ?, Deck3 = ? WHERE Id = ?");
        s.bind(1, deck);
        s.bind(2, deck3);
        s.bind(3, id);
        s.exec();
    });
}

std::shared_ptr<DailyChallenge> FirstWhere(const char* sql, const std::function<void(SQLite::Statement&)>& bind,
                                           bool regenerateDecks = true) {
    auto& s = Connection::Instance().Prepared(sql);
    ResetAtExit resetAtExit(s);
    bind(s);
    auto challenge = s.executeStep() ? Read(s) : nullptr;
    s.reset();
    if (regenerateDecks && challenge) MendDecks(*challenge);
    return challenge;
}

// Challenges this process created, whose scheduled save may not have run yet: asking for the
// same day again must not create a second row for it.
struct CreatedChallenges {
    uint64_t file = UINT64_MAX;  // the database file's generation
    std::map<DateTime::Date, DailyChallenge> byDate;
};
CreatedChallenges& Created() {
    static CreatedChallenges created;
    if (created.file != Connection::Instance().FileGeneration()) {
        created.byDate.clear();
        created.file = Connection::Instance().FileGeneration();
    }
    return created;
}

void ReseedFromClock() {
    auto sinceEpoch = DateTime::Now().time_since_epoch();
    int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    Random::Seed(int32_t(((ms % 1000) + 1000) % 1000));
}
}  // namespace

// 1 March 2024 gives 1 + 31 + 29 = 61, so 2024061. The day never passes 366, so the factor 1000
// keeps years apart.
int32_t DailyChallenge::SeedFor(DateTime::Date date) {
    int dayOfYear = date.day;
    for (int month = 1; month < date.month; ++month) dayOfYear += DateTime::DaysInMonth(date.year, month);
    return dayOfYear + 1000 * date.year;
}

// December 2024 gives 24300 and January 2025 gives 24301, so a difference counts calendar months.
int DailyChallenge::TotalMonth(DateTime::Date date) { return date.year * 12 + date.month; }

// Save and the lookup by date both use this text, which is what lets the SQL comparison by
// equality match.
std::string DailyChallenge::DateText(DateTime::Date date) { return DateTime::ToIsoDate(date) + " 00:00:00"; }

void DailyChallenge::GenerateDecks() {
    int32_t seed = SeedFor(ChallengeDate);
    // Each deck is the winnable deal of the date's seed certified for its own draw mode: the
    // generator's deal when the solver wins it, so the two decks differ only on the dates
    // whose generated deal cannot be won in draw three. The generator re-seeds itself.
    Deck = CertifiedDeals::GenerateDeck(seed, false).SerializeToString();
    Deck3 = CertifiedDeals::GenerateDeck(seed, true).SerializeToString();
    ReseedFromClock();
}

std::shared_ptr<DailyChallenge> DailyChallenge::GenerateDaily(DateTime::Date date) {
    auto challenge = std::make_shared<DailyChallenge>();
    challenge->ChallengeDate = date;
    challenge->GenerateDecks();
    ReseedFromClock();
    return challenge;
}

namespace DailyChallenges {

DateTime::Date Today() { return DateTime::LocalDate(DateTime::Now()); }

std::shared_ptr<DailyChallenge> GetDailyChallengeFromDB(DateTime::Date date) {
    std::string text = DailyChallenge::DateText(date);
    // If a day has several rows, the lowest Id wins, so repeated calls agree.
    static const std::string sql = std::string(kSelect) + " WHERE ChallengeDate = ? ORDER BY Id LIMIT 1";
    return FirstWhere(sql.c_str(), [&](SQLite::Statement& s) { s.bind(1, text); });
}

std::shared_ptr<DailyChallenge> GetDailyChallenge(DateTime::Date date) {
    auto challenge = GetDailyChallengeFromDB(date);
    if (challenge) return challenge;
    auto& created = Created().byDate;
    // Hands out a copy, so changes by the caller do not reach the map.
    if (auto it = created.find(date); it != created.end()) return std::make_shared<DailyChallenge>(it->second);
    std::string shown = DateTime::ToIsoDate(date);
    Logger::Warning(LogGroups::Gameplay, "no cached game for: " + shown);
    challenge = DailyChallenge::GenerateDaily(date);
    // Numbered now, so that every later use of this record (the link) names the same row.
    challenge->Id = RowIds::Next(RowIds::Table::DailyChallenge);
    created[date] = *challenge;
    // The task owns its copy, so later changes to the returned record are not saved by it.
    Connection::Instance().Schedule([copy = *challenge]() mutable { Save(copy); });
    Logger::Warning(LogGroups::Gameplay, "No Daily for date: " + shown);
    return challenge;
}

std::shared_ptr<DailyChallenge> GetDailyChallenge(int64_t gameId) {
    static const std::string sql = std::string(kSelect) + " WHERE GameId = ? ORDER BY Id LIMIT 1";
    return FirstWhere(sql.c_str(), [&](SQLite::Statement& s) { s.bind(1, gameId); });
}

std::shared_ptr<Entities::Game> GetGameFromDB(int64_t gameId) { return GameRecords::FirstForGame(gameId); }

bool CheckSolved(int64_t gameId) {
    auto record = GetGameFromDB(gameId);
    return record && record->Won;
}

bool CheckSolved(DateTime::Date date) {
    // Reads the stored row only, so asking about a day never creates its challenge.
    auto challenge = GetDailyChallengeFromDB(date);
    return challenge && challenge->GameId != 0 && CheckSolved(challenge->GameId);
}

std::vector<int> CheckMonthSolved(DateTime::Date date) {
    std::vector<std::shared_ptr<DailyChallenge>> month;
    auto& s = Connection::Instance().Prepared("SELECT Id, ChallengeDate, Deck, Deck3, GameId FROM DailyChallenge");
    {
        ResetAtExit resetAtExit(s);
        while (s.executeStep()) {
            auto c = Read(s);
            if (c->ChallengeDate.year == date.year && c->ChallengeDate.month == date.month) month.push_back(std::move(c));
        }
    }
    // A day stored twice (a row written outside the game) counts once: by its first row, the
    // one every lookup by date finds.
    std::stable_sort(month.begin(), month.end(), [](auto& a, auto& b) {
        return std::pair(a->ChallengeDate.day, a->Id) < std::pair(b->ChallengeDate.day, b->Id);
    });
    std::vector<int> days;
    for (size_t i = 0; i < month.size(); ++i) {
        const auto& c = *month[i];
        if (i > 0 && month[i - 1]->ChallengeDate.day == c.ChallengeDate.day) continue;
        if (c.GameId != 0 && CheckSolved(c.GameId)) days.push_back(c.ChallengeDate.day);
    }
    return days;
}

// Months are compared, not days: in January 2025 (24301) a window of 1 keeps December 2024 (24300)
// and deletes November 2024 (24299). Future dates give a negative difference and stay.
void CleanupOld(int monthWindow) {
    int current = DailyChallenge::TotalMonth(Today());
    auto& created = Created().byDate;
    std::erase_if(created, [&](auto& entry) { return current - DailyChallenge::TotalMonth(entry.first) > monthWindow; });
    // Rows are collected first so that none is deleted while the SELECT is still stepping.
    std::vector<std::pair<int64_t, std::string>> rows;
    {
        auto& s = Connection::Instance().Prepared("SELECT Id, ChallengeDate FROM DailyChallenge");
        ResetAtExit resetAtExit(s);
        while (s.executeStep()) rows.emplace_back(Int64(s.getColumn(0)), Text(s.getColumn(1)));
    }
    for (auto& [id, text] : rows) {
        auto date = ParseDateText(text);
        // A row whose date cannot be read is deleted too.
        if (date && current - DailyChallenge::TotalMonth(*date) <= monthWindow) continue;
        auto& del = Connection::Instance().Prepared("DELETE FROM DailyChallenge WHERE Id = ?");
        del.bind(1, id);
        del.exec();
    }
}

void Save(DailyChallenge& c) {
    // The new Id is written back to the caller's record, so saving it again replaces the same row.
    if (c.Id == 0) c.Id = RowIds::Next(RowIds::Table::DailyChallenge);
    auto& s = Connection::Instance().Prepared(
        "INSERT OR REPLACE INTO DailyChallenge (Id, ChallengeDate, Deck, Deck3, GameId) VALUES (?,?,?,?,?)");
    s.bind(1, c.Id);
    s.bind(2, DailyChallenge::DateText(c.ChallengeDate));
    s.bind(3, c.Deck);
    s.bind(4, c.Deck3);
    BindId(s, 5, c.GameId);
    s.exec();
}

std::unique_ptr<Solitaire> DealChallenge(const DailyChallenge& challenge, bool dealThree, const ScoringSetup& scoring) {
    // The deck text for the chosen mode must be filled by now, since a malformed card list throws
    // here.
    auto deck = std::make_shared<const solitaire::Deck>(solitaire::Deck::DeserializeFromString(DeckFor(challenge, dealThree)));
    std::unique_ptr<Solitaire> game = dealThree ? std::unique_ptr<Solitaire>(new DealThreeSolitaire(deck, scoring))
                                                : std::make_unique<Solitaire>(deck, scoring);
    game->DealCards();
    return game;
}

std::string DeckFor(const DailyChallenge& challenge, bool dealThree) { return dealThree ? challenge.Deck3 : challenge.Deck; }

void ScheduleLink(const std::shared_ptr<DailyChallenge>& challenge, int64_t gameId) {
    DailyLinks::MarkPending(gameId);
    // A win looks the link up on another connection: the mark stays until the link's pass has
    // committed, and also over a pass the busy database made the writer try again.
    auto link = [copy = *challenge, gameId]() mutable {
        // The stored row is the truth: an earlier link may have moved it since the copy was taken.
        static const std::string sql = std::string(kSelect) + " WHERE Id = ?";
        // No deck generation here: the shared random generator belongs to the main thread.
        auto stored = FirstWhere(sql.c_str(), [&](SQLite::Statement& s) { s.bind(1, copy.Id); }, false);
        DailyChallenge row = stored ? *stored : copy;
        if (!HasFullDecks(row)) {
            row.Deck = copy.Deck;
            row.Deck3 = copy.Deck3;
        }
        if (row.GameId != 0 && CheckSolved(row.GameId)) return;  // a solved challenge keeps its winning game
        row.GameId = gameId;
        Save(row);
    };
    Connection::Instance().Schedule(std::move(link), [gameId] { DailyLinks::MarkDone(gameId); });
}

void RefreshStreak() {
    DateTime::Date today = Today();
    if (CheckSolved(DateTime::AddDays(today, -1))) return;
    // Reached only when yesterday is unsolved, so an older streak of 5 falls to 1 or 0 here.
    Preferences::Instance().SetDailyStreak(CheckSolved(today) ? 1 : 0);
}

}  // namespace DailyChallenges

}  // namespace solitaire
