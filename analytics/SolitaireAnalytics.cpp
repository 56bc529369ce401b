/*
 * Turns game actions into analytics events, using counters kept in the settings store to recognise
 * milestones. Most events go through TrackEvent, which logs after a delay in a scheduled task,
 * while game results and retention events are logged directly. Start registers the object as the
 * global instance and schedules the first retention check, which is repeated on each resume.
 */
#include "analytics/SolitaireAnalytics.h"

#include "platform/Log.h"
#include "platform/Saturating.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <cstdio>

namespace solitaire::analytics {

namespace {
SolitaireAnalytics* solitaireInstance = nullptr;

template <size_t N>
bool In(const std::array<int, N>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::optional<TimePoint> Civil(int year, int month, int day, int hour, int minute, int second) {
    // The order matters: the month is checked before DaysInMonth is called with it.
    if (month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return DateTime::FromUtc(year, month, day, hour, minute, second);
}
}

// Tries the formats from strictest to loosest and returns nothing if none fits. The %n count is
// compared with the text's length, so a date followed by extra characters is refused.
std::optional<TimePoint> ParseInstallDate(const std::string& text) {
    if (auto t = DateTime::FromRoundTrip(text)) return t;
    if (auto t = DateTime::FromDatabase(text)) return t;
    int a = 0, b = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
    char meridiem[3] = {};
    // "M/d/yyyy h:mm:ss AM" (the invariant and US general form).
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d %2[APMapm]%n", &a, &b, &year, &hour, &minute, &second, meridiem,
                    &used) == 7 &&
        used == static_cast<int>(text.size())) {
        bool pm = meridiem[0] == 'P' || meridiem[0] == 'p';
        if (hour < 1 || hour > 12) return std::nullopt;
        // Here the month comes first. The remainder maps 12 to 0, so 12:05 AM becomes hour 0 and
        // 12:05 PM hour 12.
        return Civil(year, a, b, hour % 12 + (pm ? 12 : 0), minute, second);
    }
    // "dd/MM/yyyy HH:mm:ss" or "dd.MM.yyyy HH:mm:ss" (24-hour general forms).
    for (const char* format : {"%d/%d/%d %d:%d:%d%n", "%d.%d.%d %d:%d:%d%n"}) {
        used = 0;
        if (std::sscanf(text.c_str(), format, &a, &b, &year, &hour, &minute, &second, &used) == 6 &&
            used == static_cast<int>(text.size()))
            return Civil(year, b, a, hour, minute, second);
    }
    return std::nullopt;
}

SolitaireAnalytics::SolitaireAnalytics(Options options) : Analytics(options) {
    drawThreeCards = [this] { return Store().GetInt("DealThreeCards", 0) != 0; };
}

SolitaireAnalytics::~SolitaireAnalytics() {
    // Another instance may have started since and must stay registered.
    if (solitaireInstance == this) solitaireInstance = nullptr;
}

SolitaireAnalytics* SolitaireAnalytics::Instance() { return solitaireInstance; }

bool SolitaireAnalytics::Start() {
    // When the base class does not start, no instance is registered and no retention check is
    // scheduled.
    if (!Analytics::Start()) return false;
    solitaireInstance = this;
    auto retention = [](SolitaireAnalytics& self) -> rt::Task<void> {
        co_await rt::NextFrame();
        self.SendRetentionEvents();
    };
    Tasks().Start(retention(*this), "SolitaireAnalytics.Retention", Scheduler());
    return true;
}

void SolitaireAnalytics::TrackEvent(const std::string& eventName) {
    // The lambda captures nothing on purpose: a coroutine keeps its parameters in its frame, but
    // captures would die with the lambda object. The name is taken by value because it must
    // outlast the caller during the delay.
    auto delayed = [](SolitaireAnalytics& self, std::string name) -> rt::Task<void> {
        co_await rt::WaitRealSeconds(TrackEventDelaySeconds);
        self.LogEvent(name);
    };
    Tasks().Start(delayed(*this, eventName), "SolitaireAnalytics.TrackEvent", Scheduler());
}

void SolitaireAnalytics::TrackNewGame(bool winnable, bool daily) {
    // Read now, not after the delay, so a later change of the setting cannot alter this game's
    // event. A winnable daily game with one card drawn gives NewGame_Daily_Winnable_D1.
    const bool drawThree = drawThreeCards && drawThreeCards();
    TrackEvent("NewGame_All");
    TrackEvent(std::string("NewGame_") + (daily ? "Daily_" : "") + (winnable ? "Winnable_" : "Random_") +
               (drawThree ? "D3" : "D1"));
}

void SolitaireAnalytics::TrackReplayGame() {
    TrackEvent("NewGame_All");
    TrackEvent("Replay");
}

int SolitaireAnalytics::Increment(const char* key) {
    int value = Saturating::Increment(Store().GetInt(key, 0));
    Store().SetInt(key, value);
    return value;
}

void SolitaireAnalytics::OnNewGameClick() {
    int clicks = Increment(NewGameClickPrefsKey);
    // The counter keeps rising, but only the first two clicks send an event.
    if (clicks == 1 || clicks == 2) TrackEvent("NewGameClick_" + std::to_string(clicks));
}

void SolitaireAnalytics::OnCardMoved() {
    // Comes before the increment, so moves made while disabled do not count toward a milestone.
    if (!enabled_) return;
    int total = Increment(TotalMoveCountPrefsKey);
    if (In(CardPlayedMilestones, total)) TrackEvent("Card_played_" + std::to_string(total));
}

// Every value is sent as text, numbers and booleans included. Any kind other than
// DealThreeSolitaire is reported as 1card.
Payload SolitaireAnalytics::GamePayload(const FinishedGame& game, const std::string& status) {
    return Payload{
        {"deck_seed", std::to_string(game.DeckSeed)},
        {"deck_winnable", game.DeckIsWinnable ? "True" : "False"},
        {"draw", game.Kind == "DealThreeSolitaire" ? "3card" : "1card"},
        {"status", status},
        {"time", std::to_string(game.Duration)},
        {"moves", std::to_string(game.Moves)},
        {"hints", std::to_string(game.Hints)},
        {"undos", std::to_string(game.Undos)},
    };
}

void SolitaireAnalytics::OnGameWon(const FinishedGame& game) {
    LogEvent("Won", GamePayload(game, "won"));
    int won = Increment(WonGamesPrefsKey);
    if (In(GameCompleteMilestones, won)) TrackEvent("GameComplete_" + std::to_string(won));
}

void SolitaireAnalytics::OnGameLost(const FinishedGame& game) { LogEvent("Lost", GamePayload(game, "lost")); }

// Sends retention events by whole days since installation. On the first run the current time is
// stored and read back through the parser, so the day count is 0 and nothing is sent.
void SolitaireAnalytics::SendRetentionEvents() {
    const TimePoint now = DateTime::Now();
    if (!Store().HasKey(InstallDatePrefsKey)) Store().SetString(InstallDatePrefsKey, DateTime::ToRoundTrip(now));
    auto installed = ParseInstallDate(Store().GetString(InstallDatePrefsKey));
    if (!installed) {
        Logger::Warning(LogGroups::System, "Retention check skipped: the install date cannot be read");
        return;
    }
    // The cast truncates: 47 hours after installation is still day 1.
    const auto days = static_cast<int>(std::chrono::duration_cast<std::chrono::days>(now - *installed).count());
    const int last = Store().GetInt(RetentionPrefsKey, 0);
    // The last stored day keeps a second check on the same day from sending again.
    if (last < days) {
        // Sent on crossing the limit, even after a gap: a stored day of 5 and a current day of 31
        // trigger it.
        if (last < 30 && days >= 30) LogEvent("InstallOver30DaysAgo");
        // Needs an exact match, so a listed day on which no check runs is not made up for later.
        if (In(RetentionDays, days)) LogEvent("D" + std::to_string(days));
    }
    Store().SetInt(RetentionPrefsKey, days);
}

void SolitaireAnalytics::OnApplicationResumed() {
    Analytics::OnApplicationResumed();
    // Lets a process that stays alive for days reach its retention days without a restart.
    SendRetentionEvents();
}

}
