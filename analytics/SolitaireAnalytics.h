#pragma once
#include "analytics/Analytics.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace solitaire::analytics {

// What the front end needs of a finished game's record for "Won" and "Lost".
struct FinishedGame {
    int64_t DeckSeed = 0;
    bool DeckIsWinnable = false;
    std::string Kind = "Solitaire";  // "Solitaire" (draw one) or "DealThreeSolitaire"
    int64_t Duration = 0;            // seconds
    int64_t Moves = 0;
    int64_t Hints = 0;
    int64_t Undos = 0;
};

// The game's own analytics: its events, milestone counters and retention events.
class SolitaireAnalytics : public Analytics {
public:
    static constexpr const char* InstallDatePrefsKey = "InstallDate";
    static constexpr const char* RetentionPrefsKey = "Retention";
    static constexpr const char* TotalMoveCountPrefsKey = "totalMoveCount";
    static constexpr const char* NewGameClickPrefsKey = "newGameClick";
    static constexpr const char* WonGamesPrefsKey = "wonGames";
    static constexpr double TrackEventDelaySeconds = 1.0;
    static constexpr std::array<int, 5> CardPlayedMilestones = {1, 10, 20, 50, 100};
    static constexpr std::array<int, 8> GameCompleteMilestones = {1, 2, 3, 4, 5, 10, 25, 50};
    static constexpr std::array<int, 10> RetentionDays = {1, 2, 3, 5, 7, 14, 30, 60, 90, 120};

    explicit SolitaireAnalytics(Options options);
    ~SolitaireAnalytics() override;

    static SolitaireAnalytics* Instance();

    // Also runs the retention check one frame later.
    bool Start() override;

    // Records the event one second from now (short form, no payload).
    void TrackEvent(const std::string& eventName);
    // "NewGame_All" and "NewGame_[Daily_](Winnable_|Random_)(D1|D3)", D3 when drawThreeCards().
    void TrackNewGame(bool winnable, bool daily);
    void TrackReplayGame();
    void OnNewGameClick();
    void OnGameWon(const FinishedGame& game);
    void OnGameLost(const FinishedGame& game);
    // The move-count listener: the owner of the game model calls it on every move. Moves are
    // counted only while the front end is enabled.
    void OnCardMoved();
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }

    void SendRetentionEvents();
    void OnApplicationResumed() override;

    static Payload GamePayload(const FinishedGame& game, const std::string& status);

    // Whether draw-three dealing is on; by default the preference "DealThreeCards" of the
    // settings store (the application may hand in its Preferences instead).
    std::function<bool()> drawThreeCards;

private:
    int Increment(const char* key);

    bool enabled_ = true;
};

// The InstallDate text: written in the round-trip form; read in that form or in the general
// date-and-time forms older versions wrote ("12/23/2026 2:08:21 AM", "23/12/2026 02:08:21",
// "2026-12-23 02:08:21"). std::nullopt when it cannot be read.
std::optional<TimePoint> ParseInstallDate(const std::string& text);

}
